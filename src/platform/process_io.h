#pragma once

#include <string>
#include <vector>

namespace mxv {

// The program's arguments after its own name, as UTF-8. On Windows they come
// from the system's wide command line: the narrow argv holds only what the
// ANSI code page can say.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// An environment variable's value as UTF-8; "" when it is not set.
std::string EnvironmentValue(const char* name);

// While it lives, standard output and standard error pass the program's bytes
// as they are (no LF to CR LF on Windows), and a Windows console shows them as
// UTF-8; the console gets its own code page back afterwards.
class RawStandardOutput {
 public:
  RawStandardOutput();
  ~RawStandardOutput();
  RawStandardOutput(const RawStandardOutput&) = delete;
  RawStandardOutput& operator=(const RawStandardOutput&) = delete;

 private:
  unsigned oldConsoleCodePage_ = 0;  // 0: the console's code page was not changed
};

}  // namespace mxv
