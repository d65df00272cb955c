// The yardstick for the start-up benchmark: a Qt program that shows one empty
// main window at the window program's size, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(793, 600);  // the window program's first size at 96 dpi
  window.show();
  return QApplication::exec();
}
