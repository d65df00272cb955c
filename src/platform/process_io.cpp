/*
 * Gives the program's arguments and environment values as UTF-8 and, while a RawStandardOutput
 * lives, routes std::cout (and on Windows a console std::cerr) through buffers that pass bytes
 * unchanged and keep the first failed write. The constructor flushes the old streams before
 * swapping buffers in. The destructor flushes, restores the old buffers and only then destroys its
 * own, which write what they still hold. DescriptorBuffer sends bytes in 64 KiB batches;
 * ConsoleBuffer sends whole lines made only of whole UTF-8 characters.
 */
#include "platform/process_io.h"

#include <algorithm>
#include <cerrno>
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
#else
#include <unistd.h>
#endif

namespace mxv {

// Looks back at most four bytes for a lead byte and compares the length it announces with the
// bytes that follow it.
std::size_t WholeUtf8Length(const std::string& text) {
  const std::size_t n = text.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(text[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Example: "a" then E2 82 gives 0x82 as a continuation at back 1 and 0xE2 at back 2; its
    // length 3 exceeds 2, so the result is 1 and the two bytes wait.
    return length > back ? n - back : n;
  }
  // Reached on empty text or when every byte looked at is a continuation byte.
  return n;
}

namespace {

// Standard output as a file: the bytes go out as they are, and the first
// failed write is kept, so the program can report it instead of success.
class DescriptorBuffer : public CheckedOutputBuffer {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}
  ~DescriptorBuffer() override { sync(); }
  int Error() const override { return error_; }

 protected:
  // With no put area, every byte arrives here or in xsputn and collects in pending_.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kChunk) Write();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= kChunk) Write();
    return n;
  }
  // Returning -1 after any failure makes a flush of the stream report it.
  int sync() override {
    Write();
    return error_ == 0 ? 0 : -1;
  }

 private:
  static constexpr std::size_t kChunk = 65536;

  // Loops because a write may take fewer bytes than offered; on Windows each call gets at most 1
  // MiB, since _write takes and returns int-sized counts.
  void Write() {
    std::size_t done = 0;
    while (error_ == 0 && done < pending_.size()) {
#ifdef _WIN32
      const int part = static_cast<int>(std::min<std::size_t>(pending_.size() - done, 1 << 20));
      const int n = ::_write(fd_, pending_.data() + done, static_cast<unsigned>(part));
#else
      const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n < 0 && errno == EINTR) continue;
#endif
      if (n <= 0) {
        // A write of zero bytes sets no errno, so ENOSPC stands in.
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // Emptied even after a failure, so the bytes that did not go out are dropped.
    pending_.clear();
  }

  int fd_;
  int error_ = 0;
  std::string pending_;
};

}  // namespace

#ifdef _WIN32

namespace {

// Writes to a console whole lines of whole characters: the console decodes
// each write on its own, so a character split between two writes (as the C
// run-time's unbuffered console output splits every one) shows as two
// replacement characters.
class ConsoleBuffer : public CheckedOutputBuffer {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { Write(pending_.size()); }
  int Error() const override { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    // A flush at a chunk's size keeps a cut-off trailing character for the next write.
    if (pending_.back() == '\n' || pending_.size() >= kChunk) Write(WholeUtf8Length(pending_));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    // Writes through the last line end, e.g. "ab\ncd" writes "ab\n" and keeps "cd".
    const std::size_t line = pending_.rfind('\n');
    if (line != std::string::npos) Write(line + 1);
    if (pending_.size() >= kChunk) Write(WholeUtf8Length(pending_));
    return n;
  }
  // Leaves a cut-off trailing character pending until its rest arrives; only the destructor writes
  // every byte.
  int sync() override {
    Write(WholeUtf8Length(pending_));
    return 0;
  }

 private:
  static constexpr std::size_t kChunk = 4096;

  // Writes and removes the first count bytes; a failed or empty write records EIO and drops them.
  void Write(std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      DWORD written = 0;
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 20));
      if (!::WriteFile(console_, pending_.data() + done, part, &written, nullptr) || written == 0) {
        error_ = EIO;
        break;
      }
      done += written;
    }
    pending_.erase(0, count);
  }

  HANDLE console_;
  int error_ = 0;
  std::string pending_;
};

// GetConsoleMode fails for pipes and files.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace

// argc and argv go unused; element 0, the program name, is skipped, and a failed parse gives no
// arguments.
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

// Flushing first sends bytes already buffered before binary mode stops LF becoming CR LF.
RawStandardOutput::RawStandardOutput() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // Only a console has a code page to show text in; a pipe or file gets the
  // bytes alone.
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(out)) {
    outBuffer_ = std::make_unique<ConsoleBuffer>(out);
  } else {
    outBuffer_ = std::make_unique<DescriptorBuffer>(::_fileno(stdout));
  }
  oldOut_ = std::cout.rdbuf(outBuffer_.get());
  // Standard error that is no console keeps its own buffer, now in binary mode.
  if (IsConsole(err)) {
    errConsole_ = std::make_unique<ConsoleBuffer>(err);
    oldErr_ = std::cerr.rdbuf(errConsole_.get());
  }
  const UINT old = ::GetConsoleOutputCP();
  // The old code page is kept only when it was really changed, so the destructor restores nothing
  // otherwise.
  if ((IsConsole(out) || errConsole_) && old != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    oldConsoleCodePage_ = old;
  }
}

RawStandardOutput::~RawStandardOutput() {
  std::cout.flush();
  std::cerr.flush();
  // The old buffers return before the new ones are destroyed, so the streams never point at a
  // freed buffer.
  if (oldOut_) std::cout.rdbuf(oldOut_);
  if (oldErr_) std::cerr.rdbuf(oldErr_);
  outBuffer_.reset();  // writes what is left
  errConsole_.reset();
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

// Only std::cout is redirected here; POSIX streams make no line end translation.
RawStandardOutput::RawStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
  outBuffer_ = std::make_unique<DescriptorBuffer>(STDOUT_FILENO);
  oldOut_ = std::cout.rdbuf(outBuffer_.get());
}

RawStandardOutput::~RawStandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(oldOut_);
}

#endif

int RawStandardOutput::OutputError() {
  // Flushing writes what is pending, so its failure is counted too.
  std::cout.flush();
  return outBuffer_->Error();
}

}  // namespace mxv
