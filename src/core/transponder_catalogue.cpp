#include "core/transponder_catalogue.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "core/reference_data.h"
#include "core/transponder_store.h"
#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/line_feed.h"
#include "platform/text.h"

namespace mxv {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBandLimit = 11700;
constexpr std::size_t kLookupWidth = 6;

// What tells a changed list from the one that was indexed.
struct FileStamp {
  bool Exists = false;
  std::uintmax_t Size = 0;
  fs::file_time_type Time{};
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  std::error_code ec;
  fs::path p;
  try {
    p = ToFsPath(path);
  } catch (const std::exception&) {
    return {};  // a name that no file of this system can have (not UTF-8 on Windows)
  }
  FileStamp stamp;
  stamp.Size = fs::file_size(p, ec);
  if (ec) return {};
  stamp.Time = fs::last_write_time(p, ec);
  if (ec) return {};
  stamp.Exists = true;
  return stamp;
}

// The next line at pos: up to the line feed (not included; a carriage return
// before it stays) or the end. False when pos is at the end.
bool NextLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
  if (pos >= bytes.size()) return false;
  const void* lf = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
  const std::size_t end =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
  line = bytes.substr(pos, end - pos);
  pos = lf ? end + 1 : end;
  return true;
}

// Empty, comment and tab-led lines carry no transponder.
bool IsTransponderLine(std::string_view line) {
  return !line.empty() && line.front() != '#' && line.front() != '\t';
}

std::optional<TransponderGroup> GroupOf(std::uint64_t frequency, char polarisation) {
  if (frequency == kBandLimit) return std::nullopt;
  const bool low = frequency < kBandLimit;
  if (polarisation == 'H') return low ? TransponderGroup::kH0 : TransponderGroup::kH22;
  return low ? TransponderGroup::kV0 : TransponderGroup::kV22;
}

// A column of digits with "," and "." as digit-group separators: its digits
// and its value, which saturates above 10 x kNumberLimit. False when it holds
// anything else or no digit.
constexpr std::uint64_t kNumberLimit = 1000000;
bool ReadListNumber(std::string_view column, std::string* digits, std::uint64_t& value) {
  std::size_t count = 0;
  value = 0;
  for (const char c : column) {
    if (c == ',' || c == '.') continue;
    if (c < '0' || c > '9') return false;
    if (digits) digits->push_back(c);
    ++count;
    // Saturate: any long number is simply above every limit that matters.
    if (value < kNumberLimit * 10) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return count > 0;
}

// The first three tab-separated columns of a transponder line; column 3 without
// a carriage return that ends the line.
struct LineColumns {
  std::string_view Frequency, Polarisation, SymbolRate;
};
// The next tab from pos on, npos for none. The columns are a few characters
// wide: a plain loop finds their ends sooner than a memchr call.
std::size_t TabAt(std::string_view line, std::size_t pos) {
  for (; pos < line.size(); ++pos) {
    if (line[pos] == '\t') return pos;
  }
  return std::string_view::npos;
}
std::optional<LineColumns> SplitLine(std::string_view line) {
  const std::size_t tab1 = TabAt(line, 0);
  if (tab1 == std::string_view::npos) return std::nullopt;
  LineColumns columns;
  columns.Frequency = Trim(line.substr(0, tab1), Blanks::kSpace);
  const std::size_t tab2 = TabAt(line, tab1 + 1);
  columns.Polarisation = line.substr(
      tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab1 - 1);
  if (tab2 != std::string_view::npos) {
    const std::size_t tab3 = TabAt(line, tab2 + 1);
    std::string_view rate = line.substr(
        tab2 + 1, tab3 == std::string_view::npos ? std::string_view::npos : tab3 - tab2 - 1);
    if (!rate.empty() && rate.back() == '\r') rate.remove_suffix(1);
    columns.SymbolRate = Trim(rate, Blanks::kSpace);
  }
  return columns;
}

// 'H' or 'V' for a one-letter column 2 of either case; 0 for anything else.
char PolarisationOf(std::string_view column) {
  if (column.size() != 1) return 0;
  const char p = column.front();
  if (p == 'H' || p == 'h') return 'H';
  if (p == 'V' || p == 'v') return 'V';
  return 0;
}

// Sorts one line into its group; lines without a numeric column 1 or without a
// column 2 are left out. Only these two columns are looked at: column 2 is
// one byte, between the first tab and a tab or the line's end.
void SortLine(std::string_view line, TransponderGroups& groups) {
  // Column 1 as lists mostly write it, a few plain digits up to the tab, is read
  // on the way to the tab; any other column is read as ReadListNumber reads it.
  std::size_t tab1 = 0;
  std::uint64_t frequency = 0;
  while (tab1 < line.size() && tab1 < 7 && line[tab1] >= '0' && line[tab1] <= '9') {
    frequency = frequency * 10 + static_cast<unsigned>(line[tab1] - '0');
    ++tab1;
  }
  std::string_view column = line.substr(0, tab1);
  const bool plain = tab1 > 0 && tab1 < line.size() && line[tab1] == '\t';
  if (!plain) {
    tab1 = TabAt(line, 0);
    if (tab1 == std::string_view::npos) return;
    column = Trim(line.substr(0, tab1), Blanks::kSpace);
  }
  if (tab1 + 2 > line.size()) return;
  if (tab1 + 2 < line.size() && line[tab1 + 2] != '\t') return;
  const char polarisation = PolarisationOf(line.substr(tab1 + 1, 1));
  if (polarisation == 0) return;
  if (!plain && !ReadListNumber(column, nullptr, frequency)) return;
  const std::optional<TransponderGroup> group = GroupOf(frequency, polarisation);
  if (!group) return;
  // The digits alone; as they are ASCII, the same in Windows-1252 and UTF-8.
  std::vector<std::string>& sorted = groups[static_cast<std::size_t>(*group)];
  if (plain) {
    sorted.emplace_back(column);
  } else {
    sorted.push_back(DigitsOnly(column));
  }
}

// The line as the plan check reads it, when it has a frequency and a polarisation.
std::optional<ListedTransponder> ReadTransponder(std::string_view line) {
  const std::optional<LineColumns> columns = SplitLine(line);
  if (!columns) return std::nullopt;
  std::uint64_t frequency = 0;
  const char polarisation = PolarisationOf(columns->Polarisation);
  if (polarisation == 0 || !ReadListNumber(columns->Frequency, nullptr, frequency)) {
    return std::nullopt;
  }
  std::uint64_t rate = 0;
  if (!ReadListNumber(columns->SymbolRate, nullptr, rate)) rate = 0;
  return ListedTransponder{static_cast<std::uint32_t>(frequency), polarisation,
                           static_cast<std::uint32_t>(rate)};
}

// The look-up key of up to six digits; leading zeros count, so "0123" and "123"
// differ as the texts do. Empty or longer digit texts have no key.
std::optional<std::uint32_t> LookupKey(std::string_view digits) {
  if (digits.empty() || digits.size() > kLookupWidth) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return static_cast<std::uint32_t>(digits.size() << 20) | value;
}

std::string ReadListBytes(const std::string& path, bool& exists) {
  exists = true;
  try {
    return ReadFileBytes(path);
  } catch (const AppError& e) {
    // Removed since it was looked at: a missing list is an empty one.
    if (e.Number() != kErrFileNotFound) throw;
    exists = false;
    return {};
  }
}

}  // namespace

struct TransponderCatalogue::SatelliteIndex {
  FileStamp Stamp;
  std::string Bytes;  // the list as read, Windows-1252
  // The input list's four groups. Made on their first call: a search of the
  // programmes or the plan check needs none.
  bool GroupsBuilt = false;
  TransponderGroups Groups;
  // Look-up key of the digits of a line's first six characters -> offset of the
  // first line with that key. Built on the first look-up.
  bool LookupBuilt = false;
  std::unordered_map<std::uint32_t, std::size_t> FirstLine;
  // The plan check's reading of the lines. Made on its first call.
  bool TranspondersBuilt = false;
  std::vector<ListedTransponder> Transponders;
  // The programme lines. Made on their first call.
  bool ProgrammesBuilt = false;
  std::vector<ListedProgramme> Programmes;

  void BuildGroups() {
    // Most lines are a transponder's tab-led description: their line feeds are
    // found together, and such a line costs no more than its first byte.
    const std::string_view bytes = Bytes;
    LineFeeds feeds(bytes);
    for (std::string_view line; feeds.NextLine(line);) {
      if (IsTransponderLine(line)) SortLine(line, Groups);
    }
    GroupsBuilt = true;
  }

  void BuildTransponders() {
    std::size_t pos = 0;
    std::string_view line;
    const std::string_view bytes = Bytes;
    while (NextLine(bytes, pos, line)) {
      if (!IsTransponderLine(line)) continue;
      if (const auto t = ReadTransponder(line)) Transponders.push_back(*t);
    }
    std::stable_sort(Transponders.begin(), Transponders.end(),
                     [](const ListedTransponder& a, const ListedTransponder& b) {
                       return a.Frequency < b.Frequency;
                     });
    TranspondersBuilt = true;
  }

  void BuildProgrammes() {
    std::size_t pos = 0;
    std::string_view line;
    const std::string_view bytes = Bytes;
    // Room for every tab-led line at once: a long list's vector would
    // otherwise be copied again and again as it grows.
    std::size_t tabLed = !bytes.empty() && bytes.front() == '\t' ? 1 : 0;
    for (std::size_t i = 1; i < bytes.size(); ++i)
      tabLed += bytes[i - 1] == '\n' && bytes[i] == '\t';
    Programmes.reserve(tabLed);
    // The transponder of the lines below, while they are tab-led.
    std::optional<ListedTransponder> above;
    while (NextLine(bytes, pos, line)) {
      if (line.empty() || line.front() != '\t') {
        above = IsTransponderLine(line) ? ReadTransponder(line) : std::nullopt;
        continue;
      }
      if (!above) continue;
      const std::string_view name = Trim(line, Blanks::kWhitespace);
      // A blank line ends the programmes, as the transponder's description shows them.
      if (name.empty()) {
        above.reset();
        continue;
      }
      Programmes.push_back({name, *above});
    }
    ProgrammesBuilt = true;
  }

  void BuildLookup() {
    std::size_t pos = 0;
    std::size_t start = 0;
    std::string_view line;
    const std::string_view bytes = Bytes;
    while (NextLine(bytes, pos, line)) {
      if (IsTransponderLine(line)) {
        const std::string digits = DigitsOnly(line.substr(0, kLookupWidth));
        if (const auto key = LookupKey(digits)) FirstLine.try_emplace(*key, start);
      }
      start = pos;
    }
    LookupBuilt = true;
  }
};

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

std::string ReadDescriptionLine(std::string_view bytes, std::size_t& pos) {
  std::string_view line;
  if (!NextLine(bytes, pos, line)) return {};
  std::string out;
  out.reserve(line.size());
  int tabs = 0;
  for (const char c : line) {
    if (c == '\t' && ++tabs > 3) continue;
    out.push_back(c);
  }
  return out;
}

TransponderCatalogue::TransponderCatalogue(ListFolders folders) : folders_(std::move(folders)) {}

TransponderCatalogue::~TransponderCatalogue() = default;
TransponderCatalogue::TransponderCatalogue(TransponderCatalogue&&) noexcept = default;
TransponderCatalogue& TransponderCatalogue::operator=(TransponderCatalogue&&) noexcept = default;

TransponderCatalogue::SatelliteIndex& TransponderCatalogue::IndexOf(
    const std::string& satelliteName) {
  // Every name comes from the folders' own listing, so it stays inside them.
  // The path is looked for each time: a list the user adds or removes in his
  // own folder takes effect at once.
  const std::string path = ListPath(folders_, satelliteName);
  // Stamped before reading: a change during the read shows as a new stamp next time.
  const FileStamp stamp = StampOf(path);
  std::unique_ptr<SatelliteIndex>& slot = indexes_[path];
  if (slot && slot->Stamp == stamp) return *slot;

  auto index = std::make_unique<SatelliteIndex>();
  index->Stamp = stamp;
  if (stamp.Exists) {
    bool exists = true;
    index->Bytes = ReadListBytes(path, exists);
    if (!exists) index->Stamp = FileStamp{};
  }
  slot = std::move(index);
  return *slot;
}

const TransponderGroups& TransponderCatalogue::Groups(const std::string& satelliteName) {
  SatelliteIndex& index = IndexOf(satelliteName);
  if (!index.GroupsBuilt) index.BuildGroups();
  return index.Groups;
}

const std::vector<ListedTransponder>& TransponderCatalogue::Transponders(
    const std::string& satelliteName) {
  SatelliteIndex& index = IndexOf(satelliteName);
  if (!index.TranspondersBuilt) index.BuildTransponders();
  return index.Transponders;
}

const std::vector<ListedProgramme>& TransponderCatalogue::Programmes(
    const std::string& satelliteName) {
  SatelliteIndex& index = IndexOf(satelliteName);
  if (!index.ProgrammesBuilt) index.BuildProgrammes();
  return index.Programmes;
}

void TransponderCatalogue::LoadLnbTransponders(TransponderStore& store,
                                               const std::string& satelliteName) {
  store.StoreGroups(Groups(satelliteName));
}

TransponderCatalogue::Description TransponderCatalogue::DescribeTransponder(
    const std::string& freq, const std::string& satelliteName) {
  if (satelliteName == kUserDefined) {
    return {"--user defined-- Transponder frequency " + freq + " MHz --", true};
  }
  Description notFound{"--frequency " + freq + " MHz not found--\r\n", false};
  // Only a text of digits can equal the digits of a line.
  const std::optional<std::uint32_t> key =
      DigitsOnly(freq) == freq ? LookupKey(freq) : std::nullopt;
  if (!key) return notFound;

  SatelliteIndex& index = IndexOf(satelliteName);
  if (!index.LookupBuilt) index.BuildLookup();
  const auto hit = index.FirstLine.find(*key);
  if (hit == index.FirstLine.end()) return notFound;

  const std::string_view bytes = index.Bytes;
  std::size_t pos = hit->second;
  std::string_view line;
  NextLine(bytes, pos, line);
  std::string text = satelliteName + "\t\t" + Cp1252ToUtf8(line) + "\r\n";
  for (;;) {
    const std::string more = ReadDescriptionLine(bytes, pos);
    if (more.empty() || more.front() != '\t') break;
    text += Cp1252ToUtf8(more) + "\r\n";
    if (more.size() <= 2) break;
  }
  return {std::move(text), true};
}

}  // namespace mxv
