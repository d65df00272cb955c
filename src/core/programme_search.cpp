/*
 * Searches satellites' programme lists for any of several texts, comparing Windows-1252 bytes
 * through one case-folding table, and answers small questions about the satellite listing.
 * FindProgrammes folds each search text once, then folds list names byte by byte during the
 * comparison. It collects hits per satellite in the caller's satellite order, each group sorted by
 * transponder frequency. Lists that throw AppError are reported with their description instead of
 * ending the search.
 */
#include "core/programme_search.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "core/plan.h"
#include "core/plan_analysis.h"
#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/text.h"

namespace mxv {
namespace {

// Every byte as the search compares it: letters as UpperCp1252 folds them, and
// a tab as the space it is shown as.
using FoldTable = std::array<char, 256>;
const FoldTable& SearchFold() {
  // Built once, on the first call. Mapping tab to space lets a search for a space find a name
  // shown with a tab.
  static const FoldTable table = [] {
    FoldTable t{};
    const std::string& folded = line_search::FoldedBytes();
    std::copy(folded.begin(), folded.end(), t.begin());
    t['\t'] = ' ';
    return t;
  }();
  return table;
}

// The text as the search compares it; nothing for a text with a character
// that Windows-1252 lacks, which no list can hold.
std::optional<std::string> FoldedText(const std::string& utf8, const FoldTable& fold) {
  std::string bytes = Utf8ToCp1252(utf8);
  // The conversion puts "?" for such a character.
  if (std::count(bytes.begin(), bytes.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    return std::nullopt;
  for (char& c : bytes) c = fold[static_cast<unsigned char>(c)];
  return bytes;
}

// name is raw list bytes, folded by the predicate; folded is already folded, so each side passes
// through the table once.
bool Holds(std::string_view name, std::string_view folded, const FoldTable& fold) {
  return std::search(name.begin(), name.end(), folded.begin(), folded.end(), [&](char a, char b) {
           return fold[static_cast<unsigned char>(a)] == b;
         }) != name.end();
}

ProgrammeHit HitOf(const std::string& satellite, const ListedProgramme& p) {
  std::string name = Cp1252ToUtf8(p.Name);
  // Tabs become spaces, the way the search compares them.
  std::replace(name.begin(), name.end(), '\t', ' ');
  return {satellite, p.Transponder, BandOfTransponder(p.Transponder), std::move(name)};
}

}  // namespace

int BandOfTransponder(const ListedTransponder& transponder) {
  // A frequency equal to kLowBandTop counts as low. Results: 0 low and not H, 1 low H, 2 high not
  // H, 3 high H. Every polarisation other than 'H' counts as not horizontal.
  const bool low = transponder.Frequency <= static_cast<std::uint32_t>(kLowBandTop);
  const bool horizontal = transponder.Polarisation == 'H';
  return (low ? 0 : 2) + (horizontal ? 1 : 0);
}

std::vector<std::string> ListedSatellites(const std::vector<std::string>& satelliteNames) {
  // Empty when the listing holds nothing beyond its leading entries.
  if (satelliteNames.size() <= static_cast<std::size_t>(kFirstListedSatellite)) return {};
  return {satelliteNames.begin() + kFirstListedSatellite, satelliteNames.end()};
}

// Returns the listing index, not a position within ListedSatellites, or -1. An exact match is
// tried over the whole listing first, so it wins over an earlier entry that only SameName accepts.
int ListedSatelliteNamed(const std::vector<std::string>& satelliteNames, const std::string& name) {
  const int count = static_cast<int>(satelliteNames.size());
  for (int k = kFirstListedSatellite; k < count; ++k) {
    if (satelliteNames[k] == name) return k;
  }
  const std::string wanted = Utf8ToCp1252(name);
  for (int k = kFirstListedSatellite; k < count; ++k) {
    if (SameName(Utf8ToCp1252(satelliteNames[k]), wanted)) return k;
  }
  return -1;
}

ProgrammeSearch FindProgrammes(TransponderCatalogue& catalogue,
                               const std::vector<std::string>& satellites,
                               const std::vector<std::string>& texts) {
  const FoldTable& fold = SearchFold();
  std::vector<std::string> folded;
  for (const std::string& text : texts) {
    // Empty texts, and texts with a character Windows-1252 lacks, are dropped. If none remain, no
    // list is read at all.
    if (text.empty()) continue;
    if (std::optional<std::string> f = FoldedText(text, fold)) folded.push_back(std::move(*f));
  }
  ProgrammeSearch search;
  if (folded.empty()) return search;
  for (const std::string& satellite : satellites) {
    const std::vector<ListedProgramme>* programmes = nullptr;
    try {
      programmes = &catalogue.Programmes(satellite);
    } catch (const AppError& e) {
      search.Unreadable.push_back({satellite, e.Description()});
      continue;
    }
    const std::size_t first = search.Hits.size();
    for (const ListedProgramme& p : *programmes) {
      const bool hit = std::any_of(folded.begin(), folded.end(), [&](const std::string& text) {
        return Holds(p.Name, text, fold);
      });
      if (hit) search.Hits.push_back(HitOf(satellite, p));
    }
    // Only this satellite's hits are sorted. Stable, so programmes of one frequency keep their
    // list order.
    std::stable_sort(search.Hits.begin() + static_cast<std::ptrdiff_t>(first), search.Hits.end(),
                     [](const ProgrammeHit& a, const ProgrammeHit& b) {
                       return a.Transponder.Frequency < b.Transponder.Frequency;
                     });
  }
  return search;
}

}  // namespace mxv
