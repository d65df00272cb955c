#pragma once

// Windows' own functions take names and texts in UTF-16; the program keeps
// UTF-8. Every call into the system converts with these (Windows only).
#ifdef _WIN32

#include <string>
#include <string_view>

namespace mxv {

// Malformed UTF-8 becomes U+FFFD, as the system's own conversion does.
std::wstring WideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace mxv

#endif
