#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mxv {

// "…": where a text is cut short, and the end of a menu entry that opens a dialog.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The most characters of a file's text that one message shows.
inline constexpr std::size_t kShownTextLength = 200;

// A text taken from a file (a token, a name, a line) as a message or a window
// shows it: after kShownTextLength characters the rest becomes "…", so that a
// damaged file cannot make a message too long to read or to draw. Characters
// are counted, not bytes, and a UTF-8 sequence is never cut; a malformed byte
// counts as one character.
std::string ShownText(std::string_view utf8);

// The same for Windows-1252 bytes; only the part shown is converted, so a
// token of any length costs no more than the short text.
std::string ShownCp1252Text(std::string_view bytes);

}  // namespace mxv
