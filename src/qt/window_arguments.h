#pragma once

#include <QStringList>
#include <string>

namespace mxv {

// What the window program was started with: mxv316-config [--data DIR] [FILE]
// (Qt's own options already taken out).
struct WindowArguments {
  std::string Data;      // --data DIR, "" when not given
  std::string File;      // a file to open after the start, "" when none
  bool Help = false;     // --help: the usage, and nothing else
  bool Version = false;  // --version: name and version, and nothing else
  std::string Error;     // why the arguments are wrong, "" when they are fine
};

// Reads every argument, so that --help and --version are found after a wrong
// one too (e.g. a toolkit option the program does not know yet).
WindowArguments ParseWindowArguments(const QStringList& args);

inline constexpr const char* kWindowUsage =
    "usage: mxv316-config [--data DIR] [FILE]\n"
    "       mxv316-config --help | --version\n";

inline constexpr const char* kWindowHelp =
    "\n"
    "Starts the configuration window of the MXV316 channel converter.\n"
    "\n"
    "  FILE        open this file after the start: a project file (a name ending in\n"
    "              .cfg) as Load Project does, any other file as a device file\n"
    "  --data DIR  read the reference data from DIR\n"
    "  --help      show this help and exit\n"
    "  --version   show the program's name and version and exit\n";

}  // namespace mxv
