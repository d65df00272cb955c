// The merge of an imported source into a transponder list.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/import_reading.h"
#include "core/transponder_import.h"
#include "platform/cp1252.h"

namespace mxv {
namespace {

using import_reading::SameLetters;

struct ListLine {
  std::string_view Raw;  // without the line feed; a CR stays
  bool Transponder = false;
  std::pair<int, char> Key{};
};

bool EndsWithCr(std::string_view s) { return !s.empty() && s.back() == '\r'; }

// A transponder line as the catalogue reads it, with H or V.
void Classify(ListLine& line) {
  std::string_view c = line.Raw;
  if (EndsWithCr(line.Raw)) c.remove_suffix(1);
  if (c.empty() || c[0] == '#' || c[0] == '\t') return;
  const auto tab = c.find('\t');
  if (tab == std::string_view::npos) return;
  const std::string_view pol = c.substr(tab + 1, c.find('\t', tab + 1) - tab - 1);
  if (pol.size() != 1 || !(SameLetters(pol, "H") || SameLetters(pol, "V"))) return;
  int value = 0;
  int digits = 0;
  for (char ch : c.substr(0, tab)) {
    if (ch == '.' || ch == ',') continue;
    if (ch < '0' || ch > '9' || ++digits > 9) return;
    value = value * 10 + (ch - '0');
  }
  if (digits == 0) return;
  line.Transponder = true;
  line.Key = {value, SameLetters(pol, "H") ? 'H' : 'V'};
}

void AppendColumns(std::string& out, const ImportedTransponder& t) {
  out.append(t.SymbolRate).append(1, '\t').append(t.Fec).append(1, '\t').append(t.SystemModulation);
}

// Appends a transponder line with its imported columns refreshed and the rest kept.
void AppendRefreshed(std::string& out, std::string_view raw, const ImportedTransponder& t) {
  const bool cr = EndsWithCr(raw);
  const std::string_view body = raw.substr(0, raw.size() - (cr ? 1 : 0));
  // The end of the column that starts at from: its tab or the end of the line.
  const auto columnEnd = [body](std::size_t from) {
    return std::min(body.find('\t', from), body.size());
  };
  const std::size_t afterPol = columnEnd(columnEnd(0) + 1);
  std::size_t keepFrom = afterPol;  // the kept free text, with its leading tab
  // An imported line has the system in its fifth column: those three columns are
  // replaced. A hand-made one gets the imported columns ahead of its own free text.
  if (afterPol < body.size()) {
    const std::size_t afterRate = columnEnd(afterPol + 1);
    const std::size_t afterFec = afterRate < body.size() ? columnEnd(afterRate + 1) : body.size();
    if (afterFec < body.size() && body.substr(afterFec + 1).starts_with("DVB-S")) {
      keepFrom = columnEnd(afterFec + 1);
    }
  }
  out.append(body.substr(0, afterPol)).append(1, '\t');
  AppendColumns(out, t);
  out.append(body.substr(keepFrom));
  if (cr) out += '\r';
}

void AppendNew(std::string& out, const ImportedTransponder& t, bool cr) {
  char frequency[16];
  const auto end = std::to_chars(frequency, frequency + sizeof frequency, t.FrequencyMhz).ptr;
  out.append(frequency, end).append(1, '\t').append(1, t.Polarisation).append(1, '\t');
  AppendColumns(out, t);
  if (cr) out += '\r';
}

// The source's transponders by frequency and polarisation: every usable one lies
// in the Ku band, so a slot per MHz and polarisation finds one without a search.
class KuSlots {
 public:
  static constexpr std::size_t kCount = (kImportHighestMhz - kImportLowestMhz + 1) * 2;
  static std::optional<std::size_t> Slot(std::pair<int, char> key) {
    if (key.first < kImportLowestMhz || key.first > kImportHighestMhz) return std::nullopt;
    return static_cast<std::size_t>((key.first - kImportLowestMhz) * 2 + (key.second == 'V'));
  }
  static std::pair<int, char> Key(std::size_t slot) {
    return {kImportLowestMhz + static_cast<int>(slot / 2), slot % 2 ? 'V' : 'H'};
  }
};

}  // namespace

std::string ImportedTransponder::Columns() const {
  std::string out;
  AppendColumns(out, *this);
  return out;
}

MergeResult MergeTransponderList(const std::optional<std::string>& existing,
                                 const ImportSource& source, const MergeOptions& options) {
  MergeResult result;
  std::string newListComment;
  bool crlf = true;
  bool finalEol = true;
  if (existing && !existing->empty()) {
    const std::string& bytes = *existing;
    const auto firstLf = bytes.find('\n');
    crlf = firstLf != std::string::npos && firstLf > 0 && bytes[firstLf - 1] == '\r';
    finalEol = bytes.back() == '\n';
  } else if (!existing) {
    newListComment = "# " + Utf8ToCp1252(options.NewListComment) + "\r";
  }
  // The list's lines, visited in order and never held: a list of millions of
  // lines costs no entry for each. A new list has the comment line alone.
  const auto forEachLine = [&](auto&& visit) {
    if (!existing) {
      visit(std::size_t{0}, ListLine{newListComment});
      return;
    }
    const std::string_view bytes = *existing;
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < bytes.size(); ++i) {
      const auto end = std::min(bytes.find('\n', pos), bytes.size());
      ListLine line{bytes.substr(pos, end - pos)};
      Classify(line);
      visit(i, line);
      pos = end + 1;
    }
  };

  // The reader keeps one entry per frequency and polarisation; should a caller
  // hand in more, the last one wins.
  std::vector<const ImportedTransponder*> wanted(KuSlots::kCount);
  for (const ImportedTransponder& t : source.Transponders) {
    if (const auto slot = KuSlots::Slot({t.FrequencyMhz, t.Polarisation})) wanted[*slot] = &t;
  }
  const auto wantedFor = [&](const ListLine& line) -> const ImportedTransponder* {
    if (!line.Transponder) return nullptr;
    const auto slot = KuSlots::Slot(line.Key);
    return slot ? wanted[*slot] : nullptr;
  };
  // Whether a line goes: a pruned transponder line and the description lines
  // after it. Called for every line in order.
  bool removing = false;
  const auto removed = [&](const ListLine& line) {
    if (line.Transponder) {
      removing = options.Prune && wantedFor(line) == nullptr;
    } else if (!line.Raw.starts_with('\t')) {
      removing = false;
    }
    return removing;
  };

  std::size_t lineCount = 0;
  std::vector<bool> matched(KuSlots::kCount);
  forEachLine([&](std::size_t, const ListLine& line) {
    ++lineCount;
    if (!line.Transponder) return;
    if (wantedFor(line)) {
      const std::size_t slot = *KuSlots::Slot(line.Key);
      if (!matched[slot]) ++result.Updated;
      matched[slot] = true;
    } else if (options.Prune) {
      ++result.Pruned;
    } else {
      ++result.Kept;
    }
  });

  // New lines go before the first remaining transponder line that sorts after
  // them, else after the last transponder line and its description lines.
  // Visited in line order, the first remaining line above a new key is its
  // place; the new keys still without one are always those from some key on.
  struct Insert {
    std::size_t At = 0;  // the new line goes ahead of that line
    const ImportedTransponder* Transponder = nullptr;
  };
  std::vector<Insert> inserts;
  std::vector<std::pair<int, char>> newKeys;
  for (std::size_t slot = 0; slot < KuSlots::kCount; ++slot) {
    if (!wanted[slot] || matched[slot]) continue;
    inserts.push_back({lineCount, wanted[slot]});
    newKeys.push_back(KuSlots::Key(slot));
    ++result.Added;
  }
  std::size_t placed = 0;
  std::size_t afterLast = lineCount;
  bool inLastRun = false;  // within the description lines of a remaining transponder line
  removing = false;
  forEachLine([&](std::size_t i, const ListLine& line) {
    const bool gone = removed(line);
    if (line.Transponder && !gone) {
      for (; placed < newKeys.size() && newKeys[placed] < line.Key; ++placed)
        inserts[placed].At = i;
      afterLast = i + 1;
      inLastRun = true;
    } else if (inLastRun && line.Raw.starts_with('\t')) {
      afterLast = i + 1;
    } else {
      inLastRun = false;
    }
  });
  for (; placed < inserts.size(); ++placed) inserts[placed].At = afterLast;

  // The bytes, written once: kept lines as they are, refreshed lines with their
  // new columns, new lines in their places (in line order, as made).
  std::string& out = result.ListBytes;
  out.reserve((existing ? existing->size() : 0) + newListComment.size() + inserts.size() * 48 + 64);
  bool first = true;
  const auto lineEnd = [&] {
    if (!first) out += '\n';
    first = false;
  };
  auto next = inserts.begin();
  const auto insertUpTo = [&](std::size_t i) {
    for (; next != inserts.end() && next->At == i; ++next) {
      lineEnd();
      AppendNew(out, *next->Transponder, crlf);
    }
  };
  removing = false;
  forEachLine([&](std::size_t i, const ListLine& line) {
    insertUpTo(i);
    if (removed(line)) return;
    lineEnd();
    if (const ImportedTransponder* t = wantedFor(line)) {
      AppendRefreshed(out, line.Raw, *t);
    } else {
      out.append(line.Raw);
    }
  });
  insertUpTo(lineCount);
  if (!first && finalEol) out += '\n';

  result.Skipped = static_cast<int>(source.Skipped.size());
  for (const std::string& s : source.Skipped) result.Report.push_back("skipped: " + s);
  result.Report.push_back("added " + std::to_string(result.Added) + ", updated " +
                          std::to_string(result.Updated) + ", kept " + std::to_string(result.Kept) +
                          ", pruned " + std::to_string(result.Pruned) + ", skipped " +
                          std::to_string(result.Skipped));
  return result;
}

}  // namespace mxv
