// The window program: mxv316-config [--data DIR]
#include <QApplication>
#include <QStringList>
#include <iostream>
#include <string>

#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/temp_dir.h"
#include "qt/main_window.h"
#include "qt/qt_shell.h"

namespace {

constexpr const char* kUsage = "usage: mxv316-config [--data DIR]\n";

}  // namespace

int main(int argc, char** argv) {
  mxv::ReportFileSizeLimitAsError();
  QApplication app(argc, argv);

  // Qt has taken its own options out; what is left is ours.
  const QStringList args = QCoreApplication::arguments();
  std::string dataOption;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--data") && i + 1 < args.size()) {
      dataOption = args[++i].toUtf8().toStdString();
    } else if (arg.startsWith(QLatin1String("--data="))) {
      dataOption = arg.mid(7).toUtf8().toStdString();
    } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "mxv316-config: unknown option " << arg.toLocal8Bit().constData() << "\n"
                << kUsage;
      return 2;
    }
  }

  mxv::QtShell shell;
  mxv::FormOptions options;
  options.ProgramFolder = mxv::ResolveProgramFolder(dataOption, argc > 0 ? argv[0] : nullptr);
  options.TempDir = mxv::GetTempDir();
  mxv::MainWindow window(shell, options);
  shell.SetParentWidget(&window);

  // A reference file that stops the program has shown its message already.
  if (!window.Load()) return 1;
  // The program may have ended before the event loop could take the request.
  if (shell.ExitCode()) return *shell.ExitCode();
  window.show();
  const int code = QApplication::exec();
  return shell.ExitCode().value_or(code);
}
