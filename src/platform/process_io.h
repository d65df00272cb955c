#pragma once

#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace mxv {

// The program's arguments after its own name, as UTF-8. On Windows they come
// from the system's wide command line: the narrow argv holds only what the
// ANSI code page can say.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// An environment variable's value as UTF-8; "" when it is not set.
std::string EnvironmentValue(const char* name);

// A stream buffer that keeps the first failure of its writes.
class CheckedOutputBuffer : public std::streambuf {
 public:
  // The errno value of the first write that failed; 0 when all went out.
  virtual int Error() const = 0;
};

// While it lives, std::cout and std::cerr pass the program's bytes as they are
// (no LF to CR LF on Windows). A Windows console shows them as UTF-8: its
// output code page is UTF-8 meanwhile, and it gets whole characters only,
// since it decodes each write on its own. The console gets its own code page
// back afterwards.
class RawStandardOutput {
 public:
  RawStandardOutput();
  ~RawStandardOutput();
  RawStandardOutput(const RawStandardOutput&) = delete;
  RawStandardOutput& operator=(const RawStandardOutput&) = delete;

  // Writes what std::cout holds and tells the errno value of the first write
  // to standard output that failed (a full disk, a closed pipe), or 0.
  int OutputError();

 private:
  std::unique_ptr<CheckedOutputBuffer> outBuffer_;
  std::streambuf* oldOut_ = nullptr;
#ifdef _WIN32
  // A console's own code page and standard error's buffer, given back after.
  unsigned oldConsoleCodePage_ = 0;  // 0: the console's code page was not changed
  std::unique_ptr<std::streambuf> errConsole_;
  std::streambuf* oldErr_ = nullptr;
#endif
};

// How many leading bytes of text end on a whole UTF-8 character: a sequence
// cut off at the end stays out (malformed bytes count as whole).
std::size_t WholeUtf8Length(const std::string& text);

}  // namespace mxv
