// Reads every key of whatever bytes it is given as a profile file, then writes
// one key and checks that the write changed only its own place: every other
// line is kept, and the key reads back as written.
//
// Input: the profile file's bytes. The section, key and value written are
// taken from the file itself where it has some, so the writes meet its lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace {

std::vector<std::string> LineTexts(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) lf = bytes.size();
    std::string_view line = bytes.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    pos = lf + 1;
  }
  return lines;
}

// Outside one place, before and after hold the same lines in the same order;
// at that place at most one line went and at most three came (a replaced
// line, or a new section with its key).
void CheckOnePlaceChanged(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = LineTexts(before), b = LineTexts(after);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  if (a.size() - prefix - suffix > 1 || b.size() - prefix - suffix > 3) std::abort();
}

bool PlainName(const std::string& name) {
  // A name the engine can find again: no line breaks, brackets, "=" or a
  // leading ";", and nothing the trimming would take.
  if (name.empty() || name.find_first_of("\r\n[]=") != std::string::npos) return false;
  if (name.front() == ';' || name.front() == ' ' || name.front() == '\t') return false;
  return name.back() != ' ' && name.back() != '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mxv::ProfileText text(bytes);
  const std::vector<std::string> sections = text.Sections();
  for (const std::string& section : sections) {
    for (const std::string& key : text.Keys(section)) {
      if (!text.Read(section, key)) std::abort();  // a listed key is always found
    }
  }
  if (text.Bytes() != bytes) std::abort();  // reading changes nothing

  std::string section = "DATA", key = "LNB_0";
  if (!sections.empty() && PlainName(sections[size % sections.size()])) {
    section = sections[size % sections.size()];
    const std::vector<std::string> keys = text.Keys(section);
    if (!keys.empty() && PlainName(keys[size % keys.size()])) key = keys[size % keys.size()];
  }
  const std::string value = "v" + std::to_string(size) + "x";
  text.Write(section, key, value);
  CheckOnePlaceChanged(bytes, text.Bytes());
  if (text.Read(section, key) != value) std::abort();
  return 0;
}
