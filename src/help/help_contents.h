// A help file's table of contents, as its sitemap (.hhc) gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mxv {

// One entry of a help file's table of contents.
struct HelpContentsEntry {
  std::string Name;   // UTF-8, character references decoded
  std::string Local;  // the page, as a path inside the help file ("/MXV316_Kap2.htm")
  int Depth = 0;      // 0 for the outermost list
};

// The entries of a sitemap (the .hhc contents file): every
// <OBJECT type="text/sitemap"> with its "Name" and "Local" parameters, nested
// by <UL>. The text is Windows-1252 with character references; a Local value
// is resolved against the root of the help file.
std::vector<HelpContentsEntry> ParseSitemap(std::string_view text);

}  // namespace mxv
