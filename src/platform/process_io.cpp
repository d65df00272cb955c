#include "platform/process_io.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

#include "platform/wide_text.h"
#endif

namespace mxv {

#ifdef _WIN32

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::string EnvironmentValue(const char* name) {
  const wchar_t* value = ::_wgetenv(WideFromUtf8(name).c_str());
  return value ? Utf8FromWide(value) : std::string();
}

RawStandardOutput::RawStandardOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // Only a console has a code page to show text in; a pipe or file gets the
  // bytes alone.
  DWORD mode = 0;
  const bool console = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                       ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode);
  const UINT old = ::GetConsoleOutputCP();
  if (console && old != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) oldConsoleCodePage_ = old;
}

RawStandardOutput::~RawStandardOutput() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (oldConsoleCodePage_ != 0) ::SetConsoleOutputCP(oldConsoleCodePage_);
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

RawStandardOutput::RawStandardOutput() = default;
RawStandardOutput::~RawStandardOutput() = default;

#endif

}  // namespace mxv
