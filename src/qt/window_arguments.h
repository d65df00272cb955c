#pragma once

#include <QStringList>
#include <string>

namespace mxv {

// What the window program was started with: mxv316-config [--data DIR] [FILE]
// (Qt's own options already taken out).
struct WindowArguments {
  std::string Data;  // --data DIR, "" when not given
  std::string File;  // a file to open after the start, "" when none
  bool Help = false;
  std::string Error;  // why the arguments are wrong, "" when they are fine
};

WindowArguments ParseWindowArguments(const QStringList& args);

inline constexpr const char* kWindowUsage = "usage: mxv316-config [--data DIR] [FILE]\n";

}  // namespace mxv
