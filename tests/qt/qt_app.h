#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <functional>

namespace mxv::testing {

// One application for the whole test program, on the offscreen platform.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "qt_face_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);  // lives until the process ends
  }();
  return *app;
}

// Lets events run until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 2000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace mxv::testing
