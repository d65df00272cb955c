/*
 * Rewrites each byte on its way to the wrapped buffer: overflow and xsputn both feed Put, which
 * decides each byte, and Pass forwards a single byte. CRs and a 0xC2 lead byte are held back until
 * the next byte decides them. The destructor releases whatever is still held, and sync forwards
 * the flush.
 */
#include "cli/control_filter.h"

namespace mxv::cli {
namespace {

constexpr unsigned char kC1Lead = 0xC2;  // U+0080 to U+00BF: C2 80 to C2 BF

bool IsControl(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
}

}  // namespace

ControlFilterBuffer::~ControlFilterBuffer() {
  for (; crs_ > 0; --crs_) Pass('?');
  if (c1Lead_) Pass(static_cast<char>(kC1Lead));
  out_->pubsync();
}

bool ControlFilterBuffer::Pass(char c) {
  return !traits_type::eq_int_type(out_->sputc(c), traits_type::eof());
}

bool ControlFilterBuffer::Put(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c1Lead_) {
    c1Lead_ = false;
    // C2 followed by 80 to 9F becomes a single '?' for both bytes. C2 followed by any other byte,
    // such as C2 A0, passes C2 and then judges that byte as usual.
    if (byte >= 0x80 && byte <= 0x9F) return Pass('?');
    if (!Pass(static_cast<char>(kC1Lead))) return false;
  }
  if (c == '\r') {
    ++crs_;
    return true;
  }
  // CRs before an LF end a line; any others would let the rest of the line
  // overwrite its start.
  for (const char shown = c == '\n' ? '\r' : '?'; crs_ > 0; --crs_) {
    if (!Pass(shown)) return false;
  }
  if (byte == kC1Lead) {
    c1Lead_ = true;
    return true;
  }
  return Pass(IsControl(byte) ? '?' : c);
}

ControlFilterBuffer::int_type ControlFilterBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  return Put(traits_type::to_char_type(c)) ? c : traits_type::eof();
}

std::streamsize ControlFilterBuffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    if (!Put(s[i])) return i;
  }
  return n;
}

int ControlFilterBuffer::sync() { return out_->pubsync(); }

}  // namespace mxv::cli
