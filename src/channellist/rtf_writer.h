#pragma once

#include <string>

namespace mxv {

// An RTF document of plain Windows-1252 text, one paragraph per line. Line
// ends may be CR LF, LF or a lone CR. The document declares code page 1252 and
// writes every byte outside ASCII as its code-page escape \'xx, so it stays
// pure ASCII and every reader sees the same characters. Its tab stops stand
// eight characters of a Courier New of that size apart.
std::string RtfDocument(const std::string& cp1252Text, const std::string& fontName,
                        int fontSizePoints);

}  // namespace mxv
