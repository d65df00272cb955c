/*
 * Turns the text of a sitemap into table-of-contents entries. ParseSitemap scans for each '<',
 * skips comments whole, and has ReadTag turn every other tag into a lower-case name and attribute
 * list; it then acts only on ul, /ul, object, param and /object. Across tags it carries the list
 * depth, whether the current object is a text/sitemap one, whether its Name is taken, and the
 * entry being filled. An entry is added only at its closing /object, and only when it got a Name.
 */
#include "help/help_contents.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "help/help_html.h"
#include "help/help_text.h"

namespace mxv {
namespace {

using help_text::EqualNoCase;
using help_text::IsSpace;
using help_text::Lower;

// --- HTML-ish tags, as the sitemap writes them ------------------------------

struct Tag {
  std::string Name;  // lower case, "/ul" for a closing tag
  std::vector<std::pair<std::string, std::string>> Attributes;  // names in lower case
};

// Reads the tag that starts at text[pos] == '<'; pos ends after its '>'.
// Quoted values may hold '>'.
Tag ReadTag(std::string_view text, std::size_t& pos) {
  Tag tag;
  std::size_t i = pos + 1;
  const std::size_t n = text.size();
  auto skipSpace = [&] {
    while (i < n && IsSpace(text[i])) ++i;
  };
  // The '/' test applies only after the first character, so "</ul>" reads as "/ul" while "<br/>"
  // reads as "br".
  auto readName = [&] {
    std::string name;
    while (i < n && !IsSpace(text[i]) && text[i] != '>' && text[i] != '=' &&
           !(text[i] == '/' && !name.empty())) {
      name += Lower(text[i++]);
    }
    return name;
  };
  tag.Name = readName();
  while (true) {
    skipSpace();
    if (i >= n || text[i] == '>') break;
    if (text[i] == '/') {
      ++i;
      continue;
    }
    std::string name = readName();
    // readName returns empty only when it stops at once on '='; stepping past that character keeps
    // the loop moving.
    if (name.empty()) {  // a stray '=' or the like
      ++i;
      continue;
    }
    skipSpace();
    std::string value;
    if (i < n && text[i] == '=') {
      ++i;
      skipSpace();
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        // find gives npos for an unclosed quote, and min turns that into n, so the value runs to
        // the end of the text.
        const std::size_t end = std::min(text.find(quote, i), n);
        value = std::string(text.substr(i, end - i));
        i = end < n ? end + 1 : n;
      } else {
        while (i < n && !IsSpace(text[i]) && text[i] != '>') value += text[i++];
      }
    }
    tag.Attributes.emplace_back(std::move(name), std::move(value));
  }
  // An unclosed tag leaves pos at the end, which ends the caller's search for the next '<'.
  pos = i < n ? i + 1 : n;
  return tag;
}

// The first attribute with that name wins; the pointer lives only as long as the tag.
const std::string* Attribute(const Tag& tag, std::string_view name) {
  for (const auto& [key, value] : tag.Attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

}  // namespace

std::vector<HelpContentsEntry> ParseSitemap(std::string_view text) {
  std::vector<HelpContentsEntry> entries;
  int listDepth = 0;
  bool inSitemap = false;
  bool hasName = false;
  HelpContentsEntry entry;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    // substr clips near the end, so a '<' among the last three characters simply compares unequal.
    if (text.substr(pos, 4) == "<!--") {  // a comment may hold anything
      const std::size_t end = text.find("-->", pos + 4);
      pos = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const Tag tag = ReadTag(text, pos);
    if (tag.Name == "ul") {
      ++listDepth;
    } else if (tag.Name == "/ul") {
      // The clamp keeps a stray closing tag from making later depths negative.
      listDepth = std::max(0, listDepth - 1);
    } else if (tag.Name == "object") {
      const std::string* type = Attribute(tag, "type");
      inSitemap = type != nullptr && EqualNoCase(*type, "text/sitemap");
      hasName = false;
      entry = HelpContentsEntry{};
      // The outermost <UL> counts 1, so its entries get depth 0; an object inside two nested lists
      // gets 1, and one before any list also gets 0.
      entry.Depth = std::max(0, listDepth - 1);
    } else if (tag.Name == "param" && inSitemap) {
      const std::string* name = Attribute(tag, "name");
      const std::string* value = Attribute(tag, "value");
      // A param lacking either attribute is ignored.
      if (name == nullptr || value == nullptr) continue;
      // The first "Name" is the entry's title; later ones name alternatives.
      if (EqualNoCase(*name, "Name") && !hasName) {
        entry.Name = DecodeHtmlText(*value);
        hasName = true;
      } else if (EqualNoCase(*name, "Local") && entry.Local.empty()) {
        entry.Local = ResolveHelpPath("/", DecodeHtmlText(*value));
      }
    } else if (tag.Name == "/object" && inSitemap) {
      // An object that never named itself is dropped, and the reset readies the next one.
      if (hasName) entries.push_back(std::move(entry));
      inSitemap = false;
      entry = HelpContentsEntry{};
    }
  }
  return entries;
}

}  // namespace mxv
