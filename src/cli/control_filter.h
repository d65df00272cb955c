// What the command line prints reaches a terminal as text only.
#pragma once

#include <cstddef>
#include <streambuf>

namespace mxv::cli {

// A stream buffer that passes what is written on to another, its control
// characters shown as '?': names, paths and texts from files and arguments
// reach a terminal as text, never as a command to it (an escape sequence that
// recolours, moves the cursor or renames the window). TAB and LF pass, and so
// do CRs right before an LF (a CR LF line end, as --crlf prints, after a
// list line's own CR); every other byte below 32, DEL, and the C1 controls
// U+0080 to U+009F (two bytes in UTF-8) become one '?' each. Everything else
// passes byte for byte.
class ControlFilterBuffer : public std::streambuf {
 public:
  explicit ControlFilterBuffer(std::streambuf* out) : out_(out) {}
  // Passes on a byte still held back.
  ~ControlFilterBuffer() override;
  ControlFilterBuffer(const ControlFilterBuffer&) = delete;
  ControlFilterBuffer& operator=(const ControlFilterBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Put(char c);
  bool Pass(char c);

  std::streambuf* out_;
  // Held back until the next byte tells what they are: CRs, and the lead
  // byte of a C1 control.
  std::size_t crs_ = 0;
  bool c1Lead_ = false;
};

}  // namespace mxv::cli
