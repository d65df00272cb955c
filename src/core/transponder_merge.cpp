// The merge of an imported source into a transponder list.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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

// ---- the steps of the merge ----

// The list as the merge reads it: its bytes, or for a new list the comment
// line alone; and how its lines end.
struct ListText {
  const std::string* Existing = nullptr;  // null for a new list
  std::string NewListComment;             // the line that heads a new list
  bool Crlf = true;
  bool FinalEol = true;
};

ListText ReadListText(const std::optional<std::string>& existing, const MergeOptions& options) {
  ListText list;
  if (existing && !existing->empty()) {
    const std::string& bytes = *existing;
    const auto firstLf = bytes.find('\n');
    list.Crlf = firstLf != std::string::npos && firstLf > 0 && bytes[firstLf - 1] == '\r';
    list.FinalEol = bytes.back() == '\n';
  } else if (!existing) {
    // The comment names the source's file, whose name may hold anything a
    // line can: a control character becomes '?'.
    std::string comment = Utf8ToCp1252(options.NewListComment);
    std::replace_if(comment.begin(), comment.end(), import_reading::IsControlByte, '?');
    list.NewListComment = "# " + comment + "\r";
  }
  if (existing) list.Existing = &*existing;
  return list;
}

// The list's lines, visited in order and never held: a list of millions of
// lines costs no entry for each. A new list has the comment line alone.
template <typename Visit>
void ForEachLine(const ListText& list, Visit&& visit) {
  if (!list.Existing) {
    visit(std::size_t{0}, ListLine{list.NewListComment});
    return;
  }
  const std::string_view bytes = *list.Existing;
  std::size_t pos = 0;
  for (std::size_t i = 0; pos < bytes.size(); ++i) {
    const auto end = std::min(bytes.find('\n', pos), bytes.size());
    ListLine line{bytes.substr(pos, end - pos)};
    Classify(line);
    visit(i, line);
    pos = end + 1;
  }
}

// The source's transponders by slot (KuSlots).
using WantedSlots = std::vector<const ImportedTransponder*>;

// The reader keeps one entry per frequency and polarisation; should a caller
// hand in more, the last one wins.
WantedSlots WantedBySlot(const ImportSource& source) {
  WantedSlots wanted(KuSlots::kCount);
  for (const ImportedTransponder& t : source.Transponders) {
    if (const auto slot = KuSlots::Slot({t.FrequencyMhz, t.Polarisation})) wanted[*slot] = &t;
  }
  return wanted;
}

// The source's transponder for a transponder line of the list; null when the
// source has none, or for any other line.
const ImportedTransponder* WantedFor(const WantedSlots& wanted, const ListLine& line) {
  if (!line.Transponder) return nullptr;
  const auto slot = KuSlots::Slot(line.Key);
  return slot ? wanted[*slot] : nullptr;
}

// Whether a line goes: a pruned transponder line and the description lines
// after it. Asked for every line in order: removing tells whether the line
// before went, and the answer goes with the next line.
bool LineGoes(const ListLine& line, bool removing, const WantedSlots& wanted, bool prune) {
  if (line.Transponder) return prune && WantedFor(wanted, line) == nullptr;
  if (!line.Raw.starts_with('\t')) return false;
  return removing;
}

// What the list holds of the source, counted in one pass.
struct Tally {
  std::size_t LineCount = 0;
  std::vector<bool> Matched = std::vector<bool>(KuSlots::kCount);  // slots the list has a line of
  int Updated = 0;
  int Pruned = 0;
  int Kept = 0;
};

Tally TallyLines(const ListText& list, const WantedSlots& wanted, bool prune) {
  Tally tally;
  ForEachLine(list, [&](std::size_t, const ListLine& line) {
    ++tally.LineCount;
    if (!line.Transponder) return;
    if (WantedFor(wanted, line)) {
      const std::size_t slot = *KuSlots::Slot(line.Key);
      if (!tally.Matched[slot]) ++tally.Updated;
      tally.Matched[slot] = true;
    } else if (prune) {
      ++tally.Pruned;
    } else {
      ++tally.Kept;
    }
  });
  return tally;
}

// A new line of the list.
struct Insert {
  std::size_t At = 0;  // the new line goes ahead of that line
  std::pair<int, char> Key;
  const ImportedTransponder* Transponder = nullptr;
};

// The source's transponders that the list lacks, in key order, each at the
// list's end until placed.
std::vector<Insert> NewLines(const WantedSlots& wanted, const Tally& tally) {
  std::vector<Insert> inserts;
  for (std::size_t slot = 0; slot < KuSlots::kCount; ++slot) {
    if (!wanted[slot] || tally.Matched[slot]) continue;
    inserts.push_back({tally.LineCount, KuSlots::Key(slot), wanted[slot]});
  }
  return inserts;
}

// New lines go before the first remaining transponder line that sorts after
// them, else after the last transponder line and its description lines.
// Visited in line order, the first remaining line above a new key is its
// place; the new keys still without one are always those from some key on.
std::vector<Insert> PlaceNewLines(const ListText& list, const WantedSlots& wanted, bool prune,
                                  std::size_t lineCount, std::vector<Insert> inserts) {
  std::size_t placed = 0;
  std::size_t afterLast = lineCount;
  bool inLastRun = false;  // within the description lines of a remaining transponder line
  bool removing = false;
  ForEachLine(list, [&](std::size_t i, const ListLine& line) {
    removing = LineGoes(line, removing, wanted, prune);
    if (line.Transponder && !removing) {
      for (; placed < inserts.size() && inserts[placed].Key < line.Key; ++placed)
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
  return inserts;
}

// ---- the programmes of a channel file ----

// Slots of the Ku band widened by 2 MHz on each side: a list line just
// outside the band is the nearest one of a source transponder at its edge.
constexpr int kNearLowestMhz = kImportLowestMhz - 2;
constexpr std::size_t kNearCount = (kImportHighestMhz + 2 - kNearLowestMhz + 1) * 2;

std::optional<std::size_t> NearSlot(std::pair<int, char> key) {
  if (key.first < kNearLowestMhz || key.first > kImportHighestMhz + 2) return std::nullopt;
  return static_cast<std::size_t>((key.first - kNearLowestMhz) * 2 + (key.second == 'V'));
}

// A programme name as the list compares it: letter case aside, in Windows-1252.
std::string Folded(std::string_view name) {
  const std::string& fold = line_search::FoldedBytes();
  std::string out(name);
  for (char& c : out) c = fold[static_cast<unsigned char>(c)];
  return out;
}

// The name of a description line, without its tab, CR and surrounding blanks.
std::string_view DescriptionName(std::string_view raw) {
  if (EndsWithCr(raw)) raw.remove_suffix(1);
  return Trim(raw.substr(1), Blanks::kWhitespace);
}

// The names a channel file adds, each under the first line of its transponder
// (by near slot): a list line or a new one.
struct ProgrammePlan {
  WantedSlots NewOnly = WantedSlots(KuSlots::kCount);  // transponders no list line is near
  std::vector<std::vector<const std::string*>> Names =
      std::vector<std::vector<const std::string*>>(kNearCount);
  int Count = 0;
};

// The nearest transponder line of t's polarisation within 2 MHz, the lower
// one of two as near.
std::optional<std::size_t> NearestSlot(const std::vector<bool>& lines,
                                       const ImportedTransponder& t) {
  for (int d : {0, -1, 1, -2, 2}) {
    const auto slot = NearSlot({t.FrequencyMhz + d, t.Polarisation});
    if (slot && lines[*slot]) return slot;
  }
  return std::nullopt;
}

ProgrammePlan PlanProgrammes(const ListText& list, const ImportSource& source) {
  ProgrammePlan plan;
  std::vector<bool> lines(kNearCount);
  ForEachLine(list, [&](std::size_t, const ListLine& line) {
    if (!line.Transponder) return;
    if (const auto slot = NearSlot(line.Key)) lines[*slot] = true;
  });
  // A transponder without a list line near it is a new line. Each then joins
  // the nearest of the list's lines and the new ones: the list that the merge
  // writes gives every one the same line again, so a second import adds nothing.
  for (const ImportedTransponder& t : source.Transponders) {
    const auto slot = KuSlots::Slot({t.FrequencyMhz, t.Polarisation});
    if (slot && !NearestSlot(lines, t)) plan.NewOnly[*slot] = &t;
  }
  for (std::size_t slot = 0; slot < KuSlots::kCount; ++slot) {
    if (plan.NewOnly[slot]) lines[*NearSlot(KuSlots::Key(slot))] = true;
  }
  std::vector<std::optional<std::size_t>> target(source.Transponders.size());
  std::vector<bool> targeted(kNearCount);
  for (std::size_t i = 0; i < source.Transponders.size(); ++i) {
    target[i] = NearestSlot(lines, source.Transponders[i]);
    if (target[i]) targeted[*target[i]] = true;
  }
  // The names each transponder has: its near slot and the folded name.
  std::unordered_set<std::string> names;
  const auto nameKey = [](std::size_t slot, std::string_view name) {
    return std::to_string(slot) + '\t' + Folded(name);
  };
  std::optional<std::size_t> under;  // the targeted slot whose description lines follow
  ForEachLine(list, [&](std::size_t, const ListLine& line) {
    if (line.Transponder) {
      const auto slot = NearSlot(line.Key);
      under = slot && targeted[*slot] ? slot : std::nullopt;
    } else if (!line.Raw.starts_with('\t')) {
      under.reset();
    } else if (under) {
      names.insert(nameKey(*under, DescriptionName(line.Raw)));
    }
  });
  for (const ImportedProgramme& p : source.Programmes) {
    if (p.Transponder >= source.Transponders.size() || !target[p.Transponder]) continue;
    const std::string_view name = Trim(p.Name, Blanks::kWhitespace);
    // A name that would end its line or show as nothing is no name to add.
    if (name.empty() || name == "." || import_reading::HoldsControlByte(p.Name)) continue;
    const std::size_t slot = *target[p.Transponder];
    if (names.insert(nameKey(slot, name)).second) {
      plan.Names[slot].push_back(&p.Name);
      ++plan.Count;
    }
  }
  return plan;
}

// The bytes, written once: kept lines as they are, refreshed lines with their
// new columns, new lines in their places (in line order, as made).
std::string WriteList(const ListText& list, const WantedSlots& wanted, bool prune,
                      std::size_t lineCount, const std::vector<Insert>& inserts,
                      const ProgrammePlan* programmes) {
  std::string out;
  out.reserve((list.Existing ? list.Existing->size() : 0) + list.NewListComment.size() +
              inserts.size() * 48 + 64);
  bool first = true;
  const auto lineEnd = [&] {
    if (!first) out += '\n';
    first = false;
  };
  const auto appendNames = [&](const std::vector<const std::string*>& names) {
    for (const std::string* name : names) {
      lineEnd();
      out.append(1, '\t').append(Trim(*name, Blanks::kWhitespace));
      if (list.Crlf) out += '\r';
    }
  };
  // The list line whose new names go after its description lines.
  std::optional<std::size_t> pending;
  std::vector<bool> named(programmes ? kNearCount : 0);
  const auto flush = [&] {
    if (pending) appendNames(programmes->Names[*pending]);
    pending.reset();
  };
  auto next = inserts.begin();
  const auto insertUpTo = [&](std::size_t i) {
    for (; next != inserts.end() && next->At == i; ++next) {
      flush();
      lineEnd();
      AppendNew(out, *next->Transponder, list.Crlf);
      if (programmes) appendNames(programmes->Names[*NearSlot(next->Key)]);
    }
  };
  bool removing = false;
  ForEachLine(list, [&](std::size_t i, const ListLine& line) {
    if (!line.Raw.starts_with('\t')) flush();
    insertUpTo(i);
    removing = LineGoes(line, removing, wanted, prune);
    if (removing) return;
    lineEnd();
    if (const ImportedTransponder* t = WantedFor(wanted, line)) {
      AppendRefreshed(out, line.Raw, *t);
    } else {
      out.append(line.Raw);
    }
    if (programmes && line.Transponder) {
      const auto slot = NearSlot(line.Key);
      if (slot && !named[*slot] && !programmes->Names[*slot].empty()) {
        named[*slot] = true;
        pending = slot;
      }
    }
  });
  flush();
  insertUpTo(lineCount);
  if (!first && list.FinalEol) out += '\n';
  return out;
}

// The skipped entries, then the summary line.
std::vector<std::string> ReportLines(const ImportSource& source, const MergeResult& result) {
  std::vector<std::string> report;
  for (const std::string& s : source.Skipped) report.push_back("skipped: " + s);
  report.push_back("added " + std::to_string(result.Added) + ", updated " +
                   std::to_string(result.Updated) + ", kept " + std::to_string(result.Kept) +
                   ", pruned " + std::to_string(result.Pruned) + ", skipped " +
                   std::to_string(result.Skipped) + ", programmes " +
                   std::to_string(result.Programmes));
  return report;
}

}  // namespace

std::string ImportedTransponder::Columns() const {
  std::string out;
  AppendColumns(out, *this);
  return out;
}

MergeResult MergeTransponderList(const std::optional<std::string>& existing,
                                 const ImportSource& source, const MergeOptions& options) {
  const ListText list = ReadListText(existing, options);
  // A channel file refreshes no list line and prunes none: it only adds.
  std::optional<ProgrammePlan> programmes;
  if (source.ChannelFile) programmes = PlanProgrammes(list, source);
  const WantedSlots wanted = programmes ? programmes->NewOnly : WantedBySlot(source);
  const bool prune = options.Prune && !programmes;
  const Tally tally = TallyLines(list, wanted, prune);
  const std::vector<Insert> inserts =
      PlaceNewLines(list, wanted, prune, tally.LineCount, NewLines(wanted, tally));
  MergeResult result;
  result.ListBytes =
      WriteList(list, wanted, prune, tally.LineCount, inserts, programmes ? &*programmes : nullptr);
  result.Programmes = programmes ? programmes->Count : 0;
  result.Added = static_cast<int>(inserts.size());
  result.Updated = tally.Updated;
  result.Kept = tally.Kept;
  result.Pruned = tally.Pruned;
  result.Skipped = static_cast<int>(source.Skipped.size());
  result.Report = ReportLines(source, result);
  return result;
}

}  // namespace mxv
