// Feeds arbitrary bytes as a satellite's transponder list and uses it as the
// main form does: load the list into the store and fill the frequency choices
// of every band from it, then look up the descriptions of those frequencies
// and of numbers taken from the list's own lines; and searches its programmes
// for parts of their own names.
//
// Input: the bytes of Channellists/Fuzz.txt.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/programme_search.h"
#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "platform/cp1252.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSatellite = "Fuzz";
// Enough look-ups to reach every part of a list of max_len bytes without
// letting one run grow with the square of its lines.
constexpr std::size_t kMaxLookups = 64;

// One folder per process; each run rewrites the list.
struct Folder {
  Folder() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("mxv316-list-fuzz-" + std::to_string(rd()));
    fs::create_directories(root / "Channellists");
    fs::create_directories(root / "scratch");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // the harness's own folder must be writable
}

// The lines of the list as the catalogue splits them: at line feeds, a carriage
// return stays with its line, no line after a final line feed.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t lf = bytes.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end == bytes.size() ? end : end + 1;
  }
  return lines;
}

// The first transponder line (not empty, not led by "#" or a tab) for each
// text of digits its first six characters hold, kept independently of the
// catalogue's own index.
using FirstLines = std::map<std::string, std::string_view>;

FirstLines FirstLineByDigits(const std::vector<std::string_view>& lines) {
  FirstLines first;
  for (const std::string_view& line : lines) {
    if (line.empty() || line.front() == '#' || line.front() == '\t') continue;
    const std::string digits = mxv::DigitsOnly(line.substr(0, 6));
    if (!digits.empty()) first.try_emplace(digits, line);
  }
  return first;
}

void CheckDescription(mxv::TransponderCatalogue& catalogue, const FirstLines& firstLines,
                      const std::string& freq) {
  const mxv::TransponderCatalogue::Description d = catalogue.DescribeTransponder(freq, kSatellite);
  const auto hit = firstLines.find(freq);
  if (d.Found != (hit != firstLines.end())) std::abort();
  if (!d.Found) {
    if (d.Text != "--frequency " + freq + " MHz not found--\r\n") std::abort();
    return;
  }
  const std::string head =
      std::string(kSatellite) + "\t\t" + mxv::Cp1252ToUtf8(hit->second) + "\r\n";
  if (d.Text.compare(0, head.size(), head) != 0) std::abort();
  if (d.Text.compare(d.Text.size() - 2, 2, "\r\n") != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteFile(folder.root / "Channellists" / (std::string(kSatellite) + ".txt"), bytes);

  // A new catalogue each run: the list is rewritten faster than its time stamp
  // changes, so a kept one could answer from the previous run's index.
  mxv::TransponderCatalogue catalogue(
      mxv::ListFolders{(folder.root / "Channellists").string(), ""});
  mxv::TransponderStore store((folder.root / "scratch" / "Test.db").string());
  catalogue.LoadLnbTransponders(store, kSatellite);
  const mxv::TransponderGroups& groups = catalogue.Groups(kSatellite);

  std::vector<std::string> frequencies;
  for (std::size_t g = 0; g < mxv::kTransponderGroupCount; ++g) {
    const auto group = static_cast<mxv::TransponderGroup>(g);
    const std::int32_t count = store.Count(group);
    // Every entry of a group is a non-empty run of digits, so each takes a record.
    if (count != static_cast<std::int32_t>(groups[g].size())) std::abort();
    for (std::int32_t k = 0; k < count; ++k) {
      const std::string entry = store.Entry(group, k);
      if (entry !=
          groups[g][static_cast<std::size_t>(k)].substr(0, mxv::TransponderStore::kFieldSize))
        std::abort();
      if (frequencies.size() < kMaxLookups) frequencies.push_back(entry);
    }
  }
  if (store.Entry(mxv::TransponderGroup::kV0, store.ListCount()) != "") std::abort();

  const std::vector<std::string_view> lines = Lines(bytes);
  for (std::size_t i = 0; i < lines.size() && i < kMaxLookups; ++i) {
    const std::string_view line = lines[i];
    // The digits the look-up keys on, and the first column as it stands.
    frequencies.push_back(mxv::DigitsOnly(line.substr(0, 6)));
    frequencies.emplace_back(line.substr(0, std::min(line.find('\t'), std::size_t{12})));
  }
  const FirstLines firstLines = FirstLineByDigits(lines);
  for (const std::string& freq : frequencies) CheckDescription(catalogue, firstLines, freq);

  // Every programme has a name of one line without blanks around it, and a
  // part of it finds it again, among hits in frequency order.
  const std::vector<mxv::ListedProgramme>& programmes = catalogue.Programmes(kSatellite);
  for (std::size_t i = 0; i < programmes.size() && i < kMaxLookups; ++i) {
    const std::string_view name = programmes[i].Name;
    if (name.empty() || name.find('\n') != std::string_view::npos) std::abort();
    if (mxv::Trim(name, mxv::Blanks::kWhitespace).size() != name.size()) std::abort();
    const std::string part = mxv::Cp1252ToUtf8(name.substr(name.size() / 2, 3));
    const mxv::ProgrammeSearch search = mxv::FindProgrammes(catalogue, {kSatellite}, {part});
    if (search.Hits.empty() || search.Hits.size() > programmes.size()) std::abort();
    for (std::size_t k = 1; k < search.Hits.size(); ++k) {
      if (search.Hits[k - 1].Transponder.Frequency > search.Hits[k].Transponder.Frequency)
        std::abort();
    }
  }

  // Loading again answers from the index already built and stores the same.
  catalogue.LoadLnbTransponders(store, kSatellite);
  for (std::size_t g = 0; g < mxv::kTransponderGroupCount; ++g) {
    if (store.Count(static_cast<mxv::TransponderGroup>(g)) !=
        static_cast<std::int32_t>(groups[g].size()))
      std::abort();
  }
  return 0;
}
