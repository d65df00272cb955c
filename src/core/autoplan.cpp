/*
 * Turns a list of wanted programme names into a channel plan built on a base plan. Offers from the
 * listings are merged into transponders, and each wish is matched to one folded programme name. A
 * branch-and-bound search then picks the transponders to add, while Placement holds the free
 * output rows, each with the widest band it can take beside the base channels, and tells Search
 * whether the chosen widths still fit. MakeAutoplan gives new satellite bands the unused inputs,
 * lays the channels onto rows, and reports every used channel and the outcome of each wish. Names
 * are compared trimmed and upper-cased in Windows-1252.
 */
#include "core/autoplan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/plan_analysis.h"
#include "core/reference_data.h"
#include "platform/cp1252.h"
#include "platform/text.h"

namespace mxv {
namespace {

// At most this many listed spellings are returned for a wish that several programme names contain.
constexpr std::size_t kShownCandidates = 5;
// Bands per satellite as BandOf numbers them: 0 low vertical, 1 low horizontal, 2 high vertical, 3
// high horizontal. A group is the satellite times this plus the band.
constexpr int kBands = 4;

// The key for every name comparison: trimmed of whitespace, converted to Windows-1252 and
// upper-cased, so " zdf" and "ZDF" fold alike.
std::string Fold(const std::string& utf8) {
  return UpperCp1252(Utf8ToCp1252(std::string(Trim(utf8, Blanks::kWhitespace))));
}

// The band a transponder is received in: low up to 11700 MHz, vertical or horizontal.
int BandOf(std::uint32_t frequency, char polarisation) {
  // Above the low band's top adds 2 and horizontal adds 1; any polarisation other than 'H' counts
  // as vertical.
  return (frequency > static_cast<std::uint32_t>(kLowBandTop) ? 2 : 0) +
         (polarisation == 'H' ? 1 : 0);
}

// Bands 2 and 3 use the high-band oscillator. The received frequency minus this value is the
// intermediate frequency written to a channel.
int OscillatorOf(int band) { return band >= 2 ? kHighBandOscillator : kLowBandOscillator; }

// The intermediate frequency for the band must lie within the LNB's range, both bounds included.
bool InLnbRange(std::uint32_t frequency, int band) {
  const long long ifFreq = static_cast<long long>(frequency) - OscillatorOf(band);
  return ifFreq >= kLnbIfMin && ifFreq <= kLnbIfMax;
}

// The transponder's bandwidth in the same units as row centres, computed in 64 bits.
std::int64_t WidthUnits(std::uint32_t symbolRate) {
  return static_cast<std::int64_t>(symbolRate) * kUnitsPerSymbolRate;
}

// One transponder, its programmes gathered from every line that lists it.
struct Transponder {
  int Satellite = 0;
  std::uint32_t Frequency = 0;
  char Polarisation = 'H';
  std::uint32_t SymbolRate = 0;
  // Programmes keeps each name as first listed, trimmed. Folded holds its fold at the same index,
  // with one entry per distinct fold.
  std::vector<std::string> Programmes;  // UTF-8
  std::vector<std::string> Folded;
  // The satellite and band together; each new group needs an input of its own.
  int Group() const { return Satellite * kBands + BandOf(Frequency, Polarisation); }
};

// Joins offers with the same satellite, frequency and polarisation into one transponder. The first
// nonzero symbol rate stays. A programme is added only when its fold is non-empty and not already
// on that transponder.
std::vector<Transponder> MergeOffers(const std::vector<ProgrammeOffer>& offers) {
  // Index of each key's transponder in merged; it is valid only until the sort below.
  std::map<std::tuple<int, std::uint32_t, char>, std::size_t> at;
  std::vector<Transponder> merged;
  for (const ProgrammeOffer& o : offers) {
    const auto key = std::tuple(o.Satellite, o.Frequency, o.Polarisation);
    auto [it, added] = at.try_emplace(key, merged.size());
    if (added)
      merged.push_back(Transponder{o.Satellite, o.Frequency, o.Polarisation, o.SymbolRate, {}, {}});
    Transponder& t = merged[it->second];
    if (t.SymbolRate == 0) t.SymbolRate = o.SymbolRate;
    for (const std::string& p : o.Programmes) {
      const std::string folded = Fold(p);
      if (folded.empty() || std::find(t.Folded.begin(), t.Folded.end(), folded) != t.Folded.end())
        continue;
      t.Programmes.push_back(std::string(Trim(p, Blanks::kWhitespace)));
      t.Folded.push_back(folded);
    }
  }
  // In listing order, then by frequency: every later choice follows this order.
  std::sort(merged.begin(), merged.end(), [](const Transponder& a, const Transponder& b) {
    return std::tie(a.Satellite, a.Frequency, a.Polarisation) <
           std::tie(b.Satellite, b.Frequency, b.Polarisation);
  });
  return merged;
}

// Finds the one folded name a wish stands for. An exact fold match anywhere wins at once.
// Otherwise every distinct fold that contains the wish is collected: one such fold counts as
// placed, several make the wish ambiguous. For example, "ZD" against ZDF and ZDFneo gives two
// candidates. An empty wish, or one that no name contains, returns the default match.
WishMatch Match(const std::string& wanted, const std::vector<Transponder>& transponders) {
  WishMatch m;
  const std::string folded = Fold(wanted);
  if (folded.empty()) return m;
  std::vector<std::pair<std::string, std::string>> containing;  // folded, as listed
  for (const Transponder& t : transponders) {
    for (std::size_t k = 0; k < t.Folded.size(); ++k) {
      if (t.Folded[k] == folded) {
        m.Outcome = WishOutcome::kPlaced;
        m.Programme = folded;
        return m;
      }
      // A substring test on folds; the same fold met on another transponder is collected once.
      if (t.Folded[k].find(folded) == std::string::npos) continue;
      if (std::none_of(containing.begin(), containing.end(),
                       [&](const auto& c) { return c.first == t.Folded[k]; }))
        containing.emplace_back(t.Folded[k], t.Programmes[k]);
    }
  }
  if (containing.size() == 1) {
    m.Outcome = WishOutcome::kPlaced;
    m.Programme = containing.front().first;
  } else if (!containing.empty()) {
    m.Outcome = WishOutcome::kAmbiguous;
    // Candidates keep the listing's spelling, in the order first met.
    for (std::size_t k = 0; k < containing.size() && k < kShownCandidates; ++k)
      m.Candidates.push_back(containing[k].second);
  }
  return m;
}

// Where new channels may go: the step's output channels whose slot is free,
// beside the base plan's channels.
class Placement {
 public:
  struct Row {
    int Index = 0;  // map row
    // The middle of the output channel, taken from its label's leading number.
    std::int64_t Centre = 0;
    std::int64_t Cap = 0;  // the widest band the row takes (units)
  };

  // capAll_ becomes the smallest cap of all rows, and minGap_ twice the smallest distance between
  // two centres. With fewer than two rows, minGap_ stays INT64_MAX.
  Placement(std::vector<Row> rows) : rows_(std::move(rows)) {
    for (const Row& r : rows_) capAll_ = std::min(capAll_, r.Cap);
    for (std::size_t i = 0; i < rows_.size(); ++i)
      for (std::size_t j = i + 1; j < rows_.size(); ++j)
        minGap_ = std::min(minGap_, 2 * std::abs(rows_[i].Centre - rows_[j].Centre));
  }

  std::size_t Size() const { return rows_.size(); }
  const std::vector<Row>& Rows() const { return rows_; }

  // Whether bands of these widths go on distinct rows without overlap.
  bool Fits(std::vector<std::int64_t> widths) {
    if (widths.size() > rows_.size()) return false;
    if (widths.empty()) return true;
    // Whether widths fit does not depend on their order, so they are sorted widest first; this
    // makes the memo key independent of the order of the call.
    std::sort(widths.begin(), widths.end(), std::greater<>());
    const std::int64_t second = widths.size() > 1 ? widths[1] : 0;
    // If the widest band fits every row and the two widest fit the closest pair of centres, every
    // pair fits anywhere, so any distinct rows will do. Example: all caps at least 30, closest
    // centres 12.5 apart (gap 25), widths 15 and 10: 25 <= 25, true without a search.
    if (widths[0] <= capAll_ && widths[0] + second <= minGap_) return true;
    // Backtracking results are kept per sorted width list for the whole life of the placement.
    const auto known = memo_.find(widths);
    if (known != memo_.end()) return known->second;
    std::vector<int> at(widths.size(), -1);
    std::vector<char> taken(rows_.size(), 0);
    const bool fits = Assign(widths, 0, at, taken);
    memo_.emplace(std::move(widths), fits);
    return fits;
  }

  // Rows for the widths in the order given: the first assignment in row order.
  std::vector<int> Layout(const std::vector<std::int64_t>& widths) {
    std::vector<int> at(widths.size(), -1);
    std::vector<char> taken(rows_.size(), 0);
    // No assignment gives an empty vector, and so do empty widths, so callers bound their loops by
    // the result's size.
    if (!Assign(widths, 0, at, taken)) return {};
    return at;
  }

 private:
  // Width k goes on the first untaken row whose cap takes it and whose centre is far enough from
  // the row of each earlier width. Two bands are clear when half of each fits into the distance
  // between centres: widths 40 and 20 with centres 30 apart give 60 <= 60. If a deeper width
  // fails, the row is freed and the next one is tried.
  bool Assign(const std::vector<std::int64_t>& widths, std::size_t k, std::vector<int>& at,
              std::vector<char>& taken) const {
    if (k == widths.size()) return true;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (taken[r] || widths[k] > rows_[r].Cap) continue;
      bool clear = true;
      for (std::size_t j = 0; j < k && clear; ++j) {
        clear = widths[k] + widths[j] <= 2 * std::abs(rows_[r].Centre - rows_[at[j]].Centre);
      }
      if (!clear) continue;
      taken[r] = 1;
      at[k] = static_cast<int>(r);
      if (Assign(widths, k + 1, at, taken)) return true;
      taken[r] = 0;
    }
    // A failed level leaves no row recorded for width k.
    at[k] = -1;
    return false;
  }

  std::vector<Row> rows_;
  std::int64_t capAll_ = INT64_MAX;
  std::int64_t minGap_ = INT64_MAX;
  std::map<std::vector<std::int64_t>, bool> memo_;
};

// What a choice achieves: names placed, then fewer channels. Fewer inputs come
// third: the sets of new inputs are tried smallest first, and a later set
// counts only when it does strictly better.
struct Score {
  // Starts at -1 so that the first score computed, even one with nothing placed, beats it.
  int Placed = -1;
  int Channels = 0;
  bool operator<(const Score& o) const {
    // Channels is negated so that fewer channels rank higher: {3 placed, 2 channels} is less than
    // {3, 1}.
    return std::tuple(Placed, -Channels) < std::tuple(o.Placed, -o.Channels);
  }
};

// The exact search: which candidate transponders to take, given the base.
class Search {
 public:
  // A transponder worth adding: its index in the merged list, its group, its width in row units,
  // and the indexes of the targets it carries.
  struct Candidate {
    int Transponder = 0;
    int Group = 0;
    std::int64_t Width = 0;
    std::vector<int> Targets;
  };

  // weights_ holds, for each target, how many wishes name it. ofTarget_ lists the candidates
  // carrying each target, in candidate order, and Branch branches over these lists.
  Search(std::vector<Candidate> candidates, std::vector<int> weights, int baseInputs,
         std::set<int> baseGroups, Placement& placement)
      : candidates_(std::move(candidates)),
        weights_(std::move(weights)),
        baseInputs_(baseInputs),
        baseGroups_(std::move(baseGroups)),
        placement_(placement),
        coverCount_(weights_.size(), 0),
        decided_(weights_.size(), 0),
        excluded_(candidates_.size(), 0),
        ofTarget_(weights_.size()) {
    for (std::size_t c = 0; c < candidates_.size(); ++c)
      for (const int t : candidates_[c].Targets) ofTarget_[t].push_back(static_cast<int>(c));
  }

  // The best choice of candidates (indexes, in candidate order).
  std::vector<int> Run() {
    // New groups can only take the inputs the base leaves unused, which limits the size of any
    // subset of groups.
    const int budget = std::max(kLnbInputs - baseInputs_, 0);
    // What each group, and the base's groups together, could carry at most.
    const std::size_t words = (weights_.size() + 63) / 64;
    std::map<int, GroupReach> reachOf;
    GroupReach base{std::vector<std::uint64_t>(words, 0), {}, 0};
    // Candidates of groups the base already has inputs for all go into the one base reach. Every
    // other group gets its own reach, holding the union of its targets as bits and each
    // candidate's weighted gain.
    for (const Candidate& c : candidates_) {
      GroupReach& r =
          baseGroups_.count(c.Group)
              ? base
              : reachOf
                    .try_emplace(c.Group, GroupReach{std::vector<std::uint64_t>(words, 0), {}, 0})
                    .first->second;
      int gain = 0;
      for (const int t : c.Targets) {
        r.Targets[t / 64] |= std::uint64_t{1} << (t % 64);
        gain += weights_[t];
      }
      r.Gains.push_back(gain);
    }
    // Weight counts each distinct target once, weighted, even when several of the group's
    // transponders carry it.
    for (auto* r : {&base}) r->Weight = WeightOf(r->Targets);
    for (auto& [group, r] : reachOf) r.Weight = WeightOf(r.Targets);
    // The groups a new input could serve, most wanted first.
    std::vector<int> groups;
    for (const auto& [group, r] : reachOf) groups.push_back(group);
    // The stable sort keeps ties in ascending group order, so the enumeration order is fixed.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](int a, int b) { return reachOf[a].Weight > reachOf[b].Weight; });
    std::vector<int> chosen;
    // Size 0 searches with the base groups alone; larger sizes are limited by the free inputs and
    // by the number of groups.
    for (std::size_t size = 0; size <= groups.size() && static_cast<int>(size) <= budget; ++size)
      ChooseGroups(groups, reachOf, base, 0, size, chosen);
    return best_;
  }

 private:
  struct GroupReach {
    std::vector<std::uint64_t> Targets;
    std::vector<int> Gains;  // each transponder's wanted names, by weight
    int Weight = 0;          // the names all of them carry, by weight
  };

  int WeightOf(const std::vector<std::uint64_t>& targets) const {
    int sum = 0;
    for (std::size_t t = 0; t < weights_.size(); ++t)
      if (targets[t / 64] >> (t % 64) & 1) sum += weights_[t];
    return sum;
  }

  // Every set of new inputs of the size given. A set is searched only when
  // what its groups could carry at most, with the channels that would take at
  // least, beats the best so far.
  void ChooseGroups(const std::vector<int>& groups, const std::map<int, GroupReach>& reachOf,
                    const GroupReach& base, std::size_t i, std::size_t size,
                    std::vector<int>& chosen) {
    // room is how many more groups this subset needs. Groups are taken in sorted order, and each
    // one is either chosen or skipped.
    const std::size_t room = size - chosen.size();
    if (room > 0) {
      if (groups.size() - i < room) return;
      // Even the most wanted groups left cannot reach the best's names: stop.
      std::vector<std::uint64_t> targets = base.Targets;
      for (const int g : chosen)
        for (std::size_t w = 0; w < targets.size(); ++w) targets[w] |= reachOf.at(g).Targets[w];
      // Optimistic: since groups are sorted by weight, the next room groups are the heaviest left,
      // and adding their weights ignores any overlap.
      int most = WeightOf(targets);
      for (std::size_t k = i; k < groups.size() && k - i < room; ++k)
        most += reachOf.at(groups[k]).Weight;
      // A bound equal to the best is still searched, because fewer channels could still win.
      if (most < bestScore_.Placed) return;
      chosen.push_back(groups[i]);
      ChooseGroups(groups, reachOf, base, i + 1, size, chosen);
      chosen.pop_back();
      // The branch that skips groups[i].
      ChooseGroups(groups, reachOf, base, i + 1, size, chosen);
      return;
    }
    // With the subset complete, a bound is formed before any search: the names are limited to what
    // these groups carry, and to one transponder per usable row.
    std::vector<std::uint64_t> targets = base.Targets;
    std::vector<int> gains = base.Gains;
    for (const int g : chosen) {
      const GroupReach& r = reachOf.at(g);
      for (std::size_t w = 0; w < targets.size(); ++w) targets[w] |= r.Targets[w];
      gains.insert(gains.end(), r.Gains.begin(), r.Gains.end());
    }
    std::sort(gains.begin(), gains.end(), std::greater<>());
    const int rows = static_cast<int>(placement_.Size());
    int top = 0;
    // Each row takes one channel, so at most the rows' count of the largest gains can be carried.
    for (int k = 0; k < rows && k < static_cast<int>(gains.size()); ++k) top += gains[k];
    const int most = std::min(WeightOf(targets), top);
    int channels = 0;
    // The fewest of the largest gains that reach most. The loop ends because most is at most their
    // sum. Example: gains 3, 2, 1 and most 4 give two channels.
    for (int sum = 0; sum < most;) sum += gains[static_cast<std::size_t>(channels++)];
    // The subset is skipped unless this optimistic score is strictly better than the best so far.
    if (!(bestScore_ < Score{most, channels})) return;
    // During Branch, only the base groups and this subset's groups may supply channels.
    allowed_ = baseGroups_;
    allowed_.insert(chosen.begin(), chosen.end());
    Branch();
  }

  // A candidate can still be taken if no open level has closed it, its group is allowed and it is
  // not chosen already.
  bool Admissible(int c) const {
    return excluded_[c] == 0 && allowed_.count(candidates_[c].Group) > 0 &&
           std::find(chosen_.begin(), chosen_.end(), c) == chosen_.end();
  }

  // A target's weight counts once, however many chosen transponders carry it.
  Score Current() const {
    Score s;
    s.Placed = 0;
    for (std::size_t t = 0; t < weights_.size(); ++t)
      if (coverCount_[t] > 0) s.Placed += weights_[t];
    s.Channels = static_cast<int>(chosen_.size());
    return s;
  }

  // No completion can do better than this: every open name that an admissible
  // transponder carries, but no more than the free rows' best transponders carry.
  Score Bound(const Score& now) const {
    // With no row left, open and gains stay empty and the bound equals now.
    const int rowsLeft = static_cast<int>(placement_.Size()) - static_cast<int>(chosen_.size());
    int open = 0;
    std::vector<int> gains;
    if (rowsLeft > 0) {
      for (std::size_t t = 0; t < weights_.size(); ++t) {
        // Covered targets, and targets given up at some branch level, add nothing.
        if (coverCount_[t] > 0 || decided_[t]) continue;
        if (std::any_of(ofTarget_[t].begin(), ofTarget_[t].end(),
                        [&](int c) { return Admissible(c); }))
          open += weights_[t];
      }
      for (std::size_t c = 0; c < candidates_.size(); ++c) {
        if (!Admissible(static_cast<int>(c))) continue;
        int gain = 0;
        for (const int t : candidates_[c].Targets)
          if (coverCount_[t] == 0 && !decided_[t]) gain += weights_[t];
        // A gain counts only targets that are still open. Overlaps between candidates are not
        // removed, which keeps the bound optimistic.
        if (gain > 0) gains.push_back(gain);
      }
    }
    std::sort(gains.begin(), gains.end(), std::greater<>());
    int top = 0;
    for (int k = 0; k < rowsLeft && k < static_cast<int>(gains.size()); ++k) top += gains[k];
    const int more = std::min(open, top);
    // Carrying that much more takes at least as many channels as the best
    // transponders need for it.
    int channels = 0;
    // more is at most the sum of the first rowsLeft gains, so the loop stops within them.
    for (int sum = 0; sum < more;) sum += gains[static_cast<std::size_t>(channels++)];
    return Score{now.Placed + more, now.Channels + channels};
  }

  // Depth-first branch and bound. Any node may become the best, and best_ is kept sorted into
  // candidate order.
  void Branch() {
    const Score now = Current();
    if (bestScore_ < now) {
      bestScore_ = now;
      best_ = chosen_;
      std::sort(best_.begin(), best_.end());
    }
    // Stops when even the optimistic completion is not strictly better than the best.
    if (!(bestScore_ < Bound(now))) return;
    // Every usable row already holds a chosen channel.
    if (chosen_.size() >= placement_.Size()) return;
    // The open name with the fewest ways to carry it.
    int target = -1;
    std::size_t ways = SIZE_MAX;
    // Branching on the target with the fewest admissible carriers keeps the tree narrow; ties go
    // to the lowest target index.
    for (std::size_t t = 0; t < weights_.size(); ++t) {
      if (coverCount_[t] > 0 || decided_[t]) continue;
      const auto n = static_cast<std::size_t>(std::count_if(
          ofTarget_[t].begin(), ofTarget_[t].end(), [&](int c) { return Admissible(c); }));
      if (n > 0 && n < ways) {
        ways = n;
        target = static_cast<int>(t);
      }
    }
    // No open target has a carrier left, so nothing below can improve.
    if (target < 0) return;
    // Each way in turn, the ways before it no longer open; then none of them.
    std::vector<int> closed;
    // A carrier that does not fit beside the chosen widths is closed without being tried.
    // excluded_ is a count because outer levels may close the same candidate.
    for (const int c : ofTarget_[target]) {
      if (!Admissible(c)) continue;
      if (Fits(c)) Take(c);
      closed.push_back(c);
      ++excluded_[c];
    }
    // All carriers of the target are now closed, so the target is given up in this branch; Bound
    // and the next choice skip it.
    decided_[target] = 1;
    Branch();
    decided_[target] = 0;
    // Undoes this level so the caller finds its state unchanged.
    for (const int c : closed) --excluded_[c];
  }

  // Asks the placement, with its memo, whether the chosen widths plus c still go on distinct rows.
  bool Fits(int c) {
    std::vector<std::int64_t> widths;
    for (const int k : chosen_) widths.push_back(candidates_[k].Width);
    widths.push_back(candidates_[c].Width);
    return placement_.Fits(std::move(widths));
  }

  // Takes c, searches below it, then restores the coverage counts and the chosen list.
  void Take(int c) {
    chosen_.push_back(c);
    for (const int t : candidates_[c].Targets) ++coverCount_[t];
    Branch();
    for (const int t : candidates_[c].Targets) --coverCount_[t];
    chosen_.pop_back();
  }

  std::vector<Candidate> candidates_;
  std::vector<int> weights_;
  int baseInputs_;
  std::set<int> baseGroups_;
  Placement& placement_;
  // The groups that may supply channels, set for each subset in ChooseGroups.
  std::set<int> allowed_;
  std::vector<int> chosen_;
  // How many chosen candidates carry each target.
  std::vector<int> coverCount_;
  std::vector<char> decided_;
  std::vector<int> excluded_;
  std::vector<std::vector<int>> ofTarget_;
  Score bestScore_;
  std::vector<int> best_;
};

}  // namespace

WishMatch MatchWish(const std::string& wanted, const std::vector<ProgrammeOffer>& offers) {
  return Match(wanted, MergeOffers(offers));
}

// Starts from a copy of the base. New inputs go only on unused inputs, and new channels only on
// rows whose slot is not in use.
AutoplanResult MakeAutoplan(const AutoplanRequest& request) {
  const std::vector<Transponder> transponders = MergeOffers(request.Offers);
  const Plan& base = request.Base;
  AutoplanResult result;
  result.Made = base;

  // The base: its inputs, its channels and what they carry.
  const auto satelliteOf = [&](const std::string& name) {
    for (std::size_t s = 0; s < request.Satellites.size(); ++s)
      if (request.Satellites[s] == name) return static_cast<int>(s);
    return -1;
  };
  // baseInputs counts every used input, even one whose satellite is not listed or whose band is
  // out of range; such an input gives no group.
  int baseInputs = 0;
  std::set<int> baseGroups;
  std::map<int, int> inputOfGroup;  // group -> input 0..5
  for (int k = 0; k < kLnbInputs; ++k) {
    const PlanInput& in = base.Inputs[k];
    if (in.Satellite == kUnused) continue;
    ++baseInputs;
    const int s = satelliteOf(in.Satellite);
    if (s < 0 || in.Band < 0 || in.Band >= kBands) continue;
    const int group = s * kBands + in.Band;
    baseGroups.insert(group);
    // When two inputs carry the same group, new channels of that group use the first.
    inputOfGroup.try_emplace(group, k);
  }
  const auto findTransponder = [&](int satellite, std::uint32_t frequency, char polarisation) {
    for (std::size_t i = 0; i < transponders.size(); ++i) {
      const Transponder& t = transponders[i];
      if (t.Satellite == satellite && t.Frequency == frequency && t.Polarisation == polarisation)
        return static_cast<int>(i);
    }
    return -1;
  };
  std::set<int> baseTransponders;
  struct BaseChannel {
    std::int64_t Centre = 0;
    std::int64_t Width = 0;
  };
  std::vector<BaseChannel> baseChannels;
  std::vector<Placement::Row> rows;
  // Each applicable row with a valid slot becomes either a free placement row or a base channel. A
  // base channel gets its centre and, when its transponder is listed, its width.
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = base.Map[row];
    if (!IsApplicable(mapRow) || !SlotInRange(mapRow.Slot)) continue;
    // The centre is the label's leading number in MHz, rounded to row units.
    const std::int64_t centre = std::llround(LeadingNumber(mapRow.Label) * kUnitsPerMhz);
    const ChannelEntry& e = base.Table[mapRow.Slot];
    if (!e.InUse()) {
      // The cap is set by the loop below.
      rows.push_back(Placement::Row{row, centre, 0});
      continue;
    }
    BaseChannel b{centre, 0};
    const int input = LnbInputIndex(e.Lnb);
    if (input >= 0) {
      const PlanInput& in = base.Inputs[input];
      const int s = satelliteOf(in.Satellite);
      // An odd band number means horizontal, as in BandOf.
      const int found = s < 0 ? -1
                              : findTransponder(s, static_cast<std::uint32_t>(e.SatFreq),
                                                in.Band % 2 == 1 ? 'H' : 'V');
      if (found >= 0) {
        baseTransponders.insert(found);
        b.Width = WidthUnits(transponders[found].SymbolRate);
      }
    }
    // A base channel whose transponder is not found keeps width 0 and then limits no row.
    baseChannels.push_back(b);
  }
  // A row takes a band that stays inside the output band and clear of the base's.
  for (Placement::Row& r : rows) {
    // Twice the distance to the nearer edge of the output band, so a band centred here stays
    // inside it.
    r.Cap =
        std::min(2 * (r.Centre - kIfMin * kUnitsPerMhz), 2 * (kIfMax * kUnitsPerMhz - r.Centre));
    for (const BaseChannel& b : baseChannels)
      if (b.Width > 0) r.Cap = std::min(r.Cap, 2 * std::abs(r.Centre - b.Centre) - b.Width);
  }
  std::vector<Placement::Row> usable;
  for (const Placement::Row& r : rows)
    if (r.Cap >= 0) usable.push_back(r);
  Placement placement(std::move(usable));

  // The wishes: matched, and those the base carries placed already.
  std::vector<WishMatch> matches;
  std::vector<std::string> targets;  // folded names still to carry
  std::vector<int> weights;
  std::vector<int> targetOf(request.Wanted.size(), -1);
  std::set<std::string> carriedByBase;
  // Names that the base's own transponders carry need no new channel.
  for (const int t : baseTransponders)
    carriedByBase.insert(transponders[t].Folded.begin(), transponders[t].Folded.end());
  for (std::size_t w = 0; w < request.Wanted.size(); ++w) {
    matches.push_back(Match(request.Wanted[w], transponders));
    const WishMatch& m = matches.back();
    // Ambiguous and unmatched wishes, and those the base carries, get no target and keep targetOf
    // at -1.
    if (m.Outcome != WishOutcome::kPlaced || carriedByBase.count(m.Programme)) continue;
    // Wishes naming the same programme share one target, whose weight counts them: "ZDF" and "
    // zdf" give weight 2.
    const auto it = std::find(targets.begin(), targets.end(), m.Programme);
    if (it == targets.end()) {
      targetOf[w] = static_cast<int>(targets.size());
      targets.push_back(m.Programme);
      weights.push_back(1);
    } else {
      targetOf[w] = static_cast<int>(it - targets.begin());
      ++weights[targetOf[w]];
    }
  }

  // The transponders worth a channel: not in the base, receivable, carrying a target.
  std::vector<Search::Candidate> candidates;
  std::vector<char> receivable(targets.size(), 0);
  for (std::size_t i = 0; i < transponders.size(); ++i) {
    const Transponder& t = transponders[i];
    std::vector<int> carried;
    for (std::size_t k = 0; k < targets.size(); ++k)
      if (std::find(t.Folded.begin(), t.Folded.end(), targets[k]) != t.Folded.end())
        carried.push_back(static_cast<int>(k));
    // A base transponder never becomes a candidate, and a transponder outside the LNB range for
    // its band is dropped.
    if (carried.empty() || baseTransponders.count(static_cast<int>(i))) continue;
    if (!InLnbRange(t.Frequency, BandOf(t.Frequency, t.Polarisation))) continue;
    // receivable marks the targets that at least one candidate carries; the report uses it to tell
    // an out-of-range wish.
    for (const int k : carried) receivable[k] = 1;
    candidates.push_back(Search::Candidate{static_cast<int>(i), t.Group(), WidthUnits(t.SymbolRate),
                                           std::move(carried)});
  }

  Search search(candidates, weights, baseInputs, baseGroups, placement);
  const std::vector<int> chosen = search.Run();

  // New inputs on the unused ones, in listing order of their satellites and bands.
  std::set<int> newGroups;
  // Groups already on an input reuse it. The rest come, as a set, in ascending group order:
  // satellite listing order, then band.
  for (const int c : chosen)
    if (!inputOfGroup.count(candidates[c].Group)) newGroups.insert(candidates[c].Group);
  int nextInput = 0;
  // Free inputs are filled lowest index first, skipping those the base uses.
  for (const int group : newGroups) {
    while (nextInput < kLnbInputs && base.Inputs[nextInput].Satellite != kUnused) ++nextInput;
    if (nextInput >= kLnbInputs) break;  // the search never takes more than the free inputs
    inputOfGroup[group] = nextInput;
    result.Made.Inputs[nextInput] = PlanInput{request.Satellites[group / kBands], group % kBands};
    ++nextInput;
  }

  // The channels: in order of their input, then frequency, on the free rows in turn.
  std::vector<int> order = chosen;
  // Layout puts the channels, in this order, on the first rows that fit, in row order.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const Transponder& x = transponders[candidates[a].Transponder];
    const Transponder& y = transponders[candidates[b].Transponder];
    return std::tuple(inputOfGroup[candidates[a].Group], x.Frequency, x.Polarisation) <
           std::tuple(inputOfGroup[candidates[b].Group], y.Frequency, y.Polarisation);
  });
  std::vector<std::int64_t> widths;
  for (const int c : order) widths.push_back(candidates[c].Width);
  // The chosen set passed Fits when its last member was taken, so a layout exists.
  const std::vector<int> layout = placement.Layout(widths);
  for (std::size_t k = 0; k < order.size() && k < layout.size(); ++k) {
    const Search::Candidate& c = candidates[order[k]];
    const Transponder& t = transponders[c.Transponder];
    const int band = c.Group % kBands;
    const int row = placement.Rows()[layout[k]].Index;
    ChannelEntry& e = result.Made.Table[base.Map[row].Slot];
    // Lnb numbers the inputs from 1.
    e.Lnb = static_cast<std::uint8_t>(inputOfGroup[c.Group] + 1);
    // IfFreq is the frequency minus the band's oscillator and SatFreq the frequency itself, both
    // narrowed to 16 bits.
    e.IfFreq = static_cast<std::int16_t>(static_cast<int>(t.Frequency) - OscillatorOf(band));
    e.SatFreq = static_cast<std::int16_t>(t.Frequency);
    // SatIndex is the satellite's place from the request, not its index in the listing.
    e.SatIndex = static_cast<std::int16_t>(request.ListingPlaces[t.Satellite]);
    e.BandIndex = static_cast<std::int16_t>(band);
  }

  // The report: every used channel of the plan, then each wish.
  std::set<std::string> carried;
  // The report walks the made plan in row order, so base channels and new ones are listed alike.
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = result.Made.Map[row];
    if (!IsApplicable(mapRow) || !SlotInRange(mapRow.Slot)) continue;
    const ChannelEntry& e = result.Made.Table[mapRow.Slot];
    if (!e.InUse()) continue;
    PlannedChannel p;
    // Channels are numbered from 1 by map row.
    p.Channel = row + 1;
    p.Label = std::string(Trim(mapRow.Label, Blanks::kSpace));
    p.Lnb = e.Lnb;
    // A negative stored frequency is reported as 0.
    p.Frequency = static_cast<std::uint32_t>(std::max<int>(e.SatFreq, 0));
    const int input = LnbInputIndex(e.Lnb);
    if (input >= 0) {
      const PlanInput& in = result.Made.Inputs[input];
      p.Satellite = in.Satellite;
      p.Band = in.Band;
      p.Polarisation = in.Band % 2 == 1 ? 'H' : 'V';
      const int s = satelliteOf(in.Satellite);
      const int found = s < 0 ? -1 : findTransponder(s, p.Frequency, p.Polarisation);
      if (found >= 0) {
        const Transponder& t = transponders[found];
        p.SymbolRate = t.SymbolRate;
        // Each channel lists, once and spelt as on its transponder, every placed wish it carries.
        // carried collects the folds of these wishes for the outcomes below.
        for (std::size_t w = 0; w < matches.size(); ++w) {
          if (matches[w].Outcome != WishOutcome::kPlaced) continue;
          const auto at = std::find(t.Folded.begin(), t.Folded.end(), matches[w].Programme);
          if (at == t.Folded.end()) continue;
          carried.insert(matches[w].Programme);
          const std::string& name = t.Programmes[static_cast<std::size_t>(at - t.Folded.begin())];
          if (std::find(p.Wanted.begin(), p.Wanted.end(), name) == p.Wanted.end())
            p.Wanted.push_back(name);
        }
      }
    }
    result.Channels.push_back(std::move(p));
    // Transponders counts every used channel, whether or not its transponder was found.
    ++result.Transponders;
  }
  for (const PlanInput& in : result.Made.Inputs) result.Inputs += in.Satellite != kUnused;

  // rowsFull when the chosen channels took every usable row; inputsFull when all inputs are in use
  // after the new ones were added.
  const bool rowsFull = chosen.size() >= placement.Size();
  const bool inputsFull = result.Inputs >= kLnbInputs;
  for (std::size_t w = 0; w < request.Wanted.size(); ++w) {
    WishResult r{request.Wanted[w], matches[w].Outcome, {}, matches[w].Candidates};
    if (r.Outcome == WishOutcome::kPlaced) {
      r.Programme = Cp1252ToUtf8(matches[w].Programme);
      // A matched wish that no channel carries gets the first reason that applies, in this order:
      // no receivable transponder, no free row, no free input for the group it would need, and
      // otherwise bands that did not fit beside each other.
      if (!carried.count(matches[w].Programme)) {
        const int target = targetOf[w];
        const bool anyCandidate = target >= 0 && receivable[target];
        const bool groupAtHand =
            std::any_of(candidates.begin(), candidates.end(), [&](const auto& c) {
              // A candidate on a group that already has an input could be used without a new
              // input.
              return inputOfGroup.count(c.Group) &&
                     std::find(c.Targets.begin(), c.Targets.end(), target) != c.Targets.end();
            });
        r.Outcome = !anyCandidate                ? WishOutcome::kOutOfLnbRange
                    : rowsFull                   ? WishOutcome::kNoFreeChannel
                    : inputsFull && !groupAtHand ? WishOutcome::kNoFreeInput
                                                 : WishOutcome::kOverlap;
      }
    }
    // Placed counts only the wishes that are still placed.
    result.Placed += r.Outcome == WishOutcome::kPlaced;
    result.Wishes.push_back(std::move(r));
  }
  return result;
}

}  // namespace mxv
