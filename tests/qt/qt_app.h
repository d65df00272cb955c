#pragma once

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <functional>

namespace mxv::test {

// Qt's own settings that CTest gives a test program. Wine hands a Windows
// program no QT_ variable of the Linux side, so the Windows build's tests
// get each as MXV316_TEST_QT_..., set here before Qt reads it.
inline void TakeQtSettings() {
  for (const char* name :
       {"QT_QPA_PLATFORM", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"}) {
    const QByteArray carried = qgetenv((QByteArray("MXV316_TEST_") + name).constData());
    if (!carried.isEmpty()) qputenv(name, carried);
  }
}

// One application for the whole test program, on the offscreen platform
// unless CTest names another (the Windows build's windows platform).
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "qt_face_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    TakeQtSettings();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);  // lives until the process ends
  }();
  return *app;
}

// Lets events run until the condition holds or the time is up; the time is
// generous, since a loaded machine may be slow to deliver them.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  return QTest::qWaitFor(condition, milliseconds);
}

}  // namespace mxv::test
