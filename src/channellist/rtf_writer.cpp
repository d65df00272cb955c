#include "channellist/rtf_writer.h"

#include <cstdio>

#include "channellist/channel_view.h"

namespace mxv {
namespace {

// The view's tab stops. The document's fonts are Courier New or its metric
// twins, three fifths of an em wide: at 10 points 6 points (120 twips) a
// character, \deftab960.
int TabStopTwips(int fontSizePoints) { return kTabColumns * fontSizePoints * 20 * 3 / 5; }

void AppendEscaped(std::string& out, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += c;
  } else if (c == '\t') {
    out += "\\tab ";
  } else if (u < 0x20 || u >= 0x7F) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02x", u);
    out += buf;
  } else {
    out += c;
  }
}

}  // namespace

std::string RtfDocument(const std::string& cp1252Text, const std::string& fontName,
                        int fontSizePoints) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab" +
                    std::to_string(TabStopTwips(fontSizePoints)) +
                    "{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
  for (char c : fontName) AppendEscaped(out, c);
  out += ";}}\r\n\\pard\\plain\\f0\\fs" + std::to_string(fontSizePoints * 2) + " ";
  for (std::size_t i = 0; i < cp1252Text.size(); ++i) {
    const char c = cp1252Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < cp1252Text.size() && cp1252Text[i + 1] == '\n') ++i;
      out += "\\par\r\n";
    } else {
      AppendEscaped(out, c);
    }
  }
  out += "}\r\n";
  return out;
}

}  // namespace mxv
