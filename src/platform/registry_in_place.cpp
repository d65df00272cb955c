#include "platform/registry_in_place.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/line_search.h"

namespace mxv::registry_file {
namespace {

// The value names of a file, each held once per key as the registry compares
// them: open addressing over the names' places in the file, allocated once.
class NameSet {
 public:
  // all: the file, below 4 GiB; names: about how many names it holds.
  NameSet(std::string_view all, std::size_t names) : all_(all) {
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    slots_.resize(size);
  }

  // False when the key already holds a name that compares equal.
  bool Insert(std::uint32_t key, std::string_view name) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[Find(key, name)];
    if (slot.Place != 0) return false;
    slot.Place = static_cast<std::uint32_t>(name.data() - all_.data()) + 1;
    slot.Key = key;
    ++used_;
    return true;
  }

 private:
  struct Slot {
    std::uint32_t Place = 0;  // where the name starts, plus one; 0 for a free slot
    std::uint32_t Key = 0;
  };

  // The name held in a slot ends at its closing quote.
  std::string_view NameAt(const Slot& slot) const {
    const std::string_view held = all_.substr(slot.Place - 1);
    return held.substr(0, held.find('"'));
  }

  // The slot that holds the name, or the free one where it goes.
  std::size_t Find(std::uint32_t key, std::string_view name) const {
    const std::string& fold = line_search::FoldedBytes();
    std::uint64_t h = key;
    for (const char c : name) {
      h = (h << 7 | h >> 57) ^ static_cast<unsigned char>(fold[static_cast<unsigned char>(c)]);
    }
    h *= 0x9E3779B97F4A7C15ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h >> 32) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.Place == 0 || (slot.Key == key && SameName(NameAt(slot), name))) return i;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.Place != 0) slots_[Find(slot.Key, NameAt(slot))] = slot;
    }
  }

  std::string_view all_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// A plain string value line as it is written: "name"="text", with a name of
// neither quotes nor backslashes, \\ and \" as the text's only escapes, and
// no NUL. Its name, or nullopt.
std::optional<std::string_view> PlainWrittenName(std::string_view line) {
  // The next byte from pos on that a quoted text treats apart: its end, an
  // escape, or NUL; eight bytes at a time where none of them is one.
  const auto next = [&line](std::size_t pos) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto holdsZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    for (; pos + 8 <= line.size(); pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + pos, 8);
      if (holdsZero(word) | holdsZero(word ^ ('"' * kOnes)) | holdsZero(word ^ ('\\' * kOnes))) {
        break;
      }
    }
    while (pos < line.size() && line[pos] != '"' && line[pos] != '\\' && line[pos] != '\0') ++pos;
    return pos;
  };
  if (line.size() < 5 || line[0] != '"') return std::nullopt;
  std::size_t pos = next(1);
  if (pos == 1 || line.substr(pos, 3) != "\"=\"") return std::nullopt;
  const std::string_view name = line.substr(1, pos - 1);
  for (pos = next(pos + 3); pos + 1 < line.size(); pos = next(pos + 2)) {
    if (line[pos] != '\\' || (line[pos + 1] != '\\' && line[pos + 1] != '"')) return std::nullopt;
  }
  if (pos + 1 != line.size() || line[pos] != '"') return std::nullopt;
  return name;
}

}  // namespace

bool SetInWrittenFile(std::string& file, int root, const std::string& path, const Entry& value) {
  const std::string_view bytes = file;
  constexpr std::string_view kStart = "REGEDIT4\r\n\r\n";
  if (bytes.substr(0, kStart.size()) != kStart) return false;
  // The next line from pos on, which must end in CR LF; pos moves past it.
  const auto nextLine = [bytes](std::size_t& pos) -> std::optional<std::string_view> {
    const void* lf = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    if (!lf) return std::nullopt;
    const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
    if (end == pos || bytes[end - 1] != '\r') return std::nullopt;
    const std::string_view line = bytes.substr(pos, end - 1 - pos);
    pos = end + 1;
    return line;
  };
  // Places in the file are kept in 32 bits.
  if (bytes.size() >= (std::size_t{1} << 32)) return false;
  std::unordered_set<std::string> keys;
  // Room for a name in every 24 bytes: more than a file of values needs; a
  // set that fills up is made larger.
  NameSet names(bytes, bytes.size() / 24);
  std::size_t cut = kNone;  // the line to replace, or where the new one goes
  std::size_t cutEnd = kNone;
  std::string_view oldName;
  for (std::size_t pos = kStart.size(); pos < bytes.size();) {
    const std::optional<std::string_view> keyLine = nextLine(pos);
    if (!keyLine) return false;
    const std::optional<std::pair<int, std::string>> key = ReadKeyLine(*keyLine);
    if (!key) return false;
    const std::string_view rootName = kRegistryRootNames[key->first];
    // The root as the program writes it, and each key once.
    if (keyLine->substr(1, rootName.size()) != rootName) return false;
    if (!keys.insert(KeyText(key->first, key->second)).second) return false;
    const bool target = key->first == root && SameName(key->second, path);
    const auto keyNumber = static_cast<std::uint32_t>(keys.size());
    for (;;) {
      const std::size_t start = pos;
      const std::optional<std::string_view> line = nextLine(pos);
      if (!line) return false;
      if (line->empty()) {
        if (target && cut == kNone) cut = cutEnd = start;
        break;
      }
      const std::optional<std::string_view> name = PlainWrittenName(*line);
      if (!name || !names.Insert(keyNumber, *name)) return false;
      if (target && SameName(*name, value.Name)) {
        cut = start;
        cutEnd = pos;
        oldName = *name;
      }
    }
  }
  if (cut == kNone) return false;
  Entry line = value;
  // A value named again keeps the name as it stood.
  if (!oldName.empty()) line.Name = std::string(oldName);
  std::string text;
  AppendValueLine(text, line);
  file.replace(cut, cutEnd - cut, text);
  return true;
}

}  // namespace mxv::registry_file
