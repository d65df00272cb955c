// The text of help pages: character references decoded, and links resolved
// to paths inside the help file.
#pragma once

#include <string>
#include <string_view>

namespace mxv {

// Windows-1252 text with HTML character references (&amp;, &#269;, &#x10D;)
// as UTF-8. An unknown reference stays as it is.
std::string DecodeHtmlText(std::string_view text);

// The path inside the help file that a link on page basePage names: relative
// links are taken from basePage's folder, "." and ".." are resolved, a
// "#fragment" or "?query" is dropped, backslashes count as slashes, and the
// "ms-its:file.chm::/page.htm" form names the page after "::". The result
// begins with "/".
std::string ResolveHelpPath(std::string_view basePage, std::string_view link);

}  // namespace mxv
