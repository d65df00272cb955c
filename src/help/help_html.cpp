/*
 * Turns Windows-1252 help text with HTML character references into UTF-8, and turns links into
 * absolute paths inside the help file. DecodeHtmlText converts the whole text to UTF-8 first and
 * then scans it for '&'. DecodeReference turns a numeric or named reference into a code point,
 * which AppendUtf8 writes out. Because decoded characters go straight to the output, they are
 * never taken as Windows-1252 a second time. ResolveHelpPath strips archive prefixes, fragments
 * and queries, joins relative links to the base page's folder, and folds the segments into one
 * path.
 */
#include "help/help_html.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp1252.h"

namespace mxv {
namespace {

// --- character references ---------------------------------------------------

void AppendUtf8(std::string& out, std::uint32_t code) {
  // Zero, values beyond Unicode and surrogate halves all become U+FFFD. For example, 0x10D is
  // written as C4 8D.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct NamedReference {
  std::string_view Name;
  std::uint32_t Code;
};

// The named references a help page is likely to use.
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},    {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},  {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},      {"auml", 0xE4},
    {"ouml", 0xF6},  {"uuml", 0xFC},    {"Auml", 0xC4},    {"Ouml", 0xD6},     {"Uuml", 0xDC},
    {"szlig", 0xDF}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"euro", 0x20AC},
    {"times", 0xD7}, {"rarr", 0x2192},
};

// Decodes the reference at text[pos] == '&'; pos ends after it. False when
// there is none to decode.
bool DecodeReference(std::string_view text, std::size_t& pos, std::string& out) {
  const std::size_t semicolon = text.find(';', pos);
  // The ';' must lie within 12 characters of the '&', so the body holds at most 11, and a distant
  // ';' cannot turn a plain '&' into a reference.
  if (semicolon == std::string_view::npos || semicolon - pos > 12) return false;
  const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t code = 0;
    for (char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      // Clamping at 0x110000 on every digit prevents overflow; AppendUtf8 then maps the clamped
      // value to U+FFFD. "&#269;" gives 269, which is 0x10D.
      code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
    }
    AppendUtf8(out, code);
    pos = semicolon + 1;
    return true;
  }
  for (const NamedReference& ref : kNamedReferences) {
    // Matching is case-sensitive, so "Auml" and "auml" stay distinct.
    if (ref.Name == body) {
      AppendUtf8(out, ref.Code);
      pos = semicolon + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string DecodeHtmlText(std::string_view text) {
  const std::string utf8 = Cp1252ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // On failure pos is unchanged, so the '&' is copied as a literal character.
    if (utf8[pos] == '&' && DecodeReference(utf8, pos, out)) continue;
    out += utf8[pos++];
  }
  return out;
}

std::string ResolveHelpPath(std::string_view basePage, std::string_view link) {
  // "ms-its:file.chm::/page.htm" and "mk:@MSITStore:file.chm::/page.htm".
  if (const std::size_t archive = link.find("::"); archive != std::string_view::npos) {
    link = link.substr(archive + 2);
  }
  // When neither '#' nor '?' occurs, both finds give npos and the whole link is kept.
  link = link.substr(0, std::min(link.find('#'), link.find('?')));
  std::string path(link);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') {
    std::string base(basePage);
    std::replace(base.begin(), base.end(), '\\', '/');
    // The base keeps everything up to and including its last '/', or nothing when it has none.
    base = base.substr(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    path = base + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The '<=' lets the segment after the last '/' be read as well. Empty segments from doubled or
  // trailing slashes are skipped, and ".." at the root is dropped. With base "/sub/a.htm" and link
  // "../b.htm#x", the parts "sub", "..", "b.htm" reduce to "/b.htm".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string resolved;
  for (const std::string& part : parts) resolved += "/" + part;
  return resolved.empty() ? "/" : resolved;
}

}  // namespace mxv
