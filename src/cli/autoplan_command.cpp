// autoplan: the plan that carries the most wanted programmes with the fewest
// output channels and then the fewest inputs, written as OUT; one line per
// used output channel, one per name left out, then the counts.
#include <algorithm>

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "core/autoplan.h"
#include "core/programme_offers.h"
#include "core/reference_data.h"
#include "platform/app_error.h"
#include "platform/file.h"
#include "platform/text.h"

namespace mxv::cli {
namespace {

// The names of the wanted file: a line each, blank lines and "#" comments skipped.
std::vector<std::string> WantedLines(const std::string& bytes) {
  std::vector<std::string> names;
  // A UTF-8 byte order mark is skipped only at the very start: rfind with position 0 tests for a
  // prefix.
  std::size_t pos = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (pos < bytes.size()) {
    const std::size_t lf = bytes.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    // The test for "#" comes after trimming, so an indented "#" line is skipped as well.
    const std::string_view line =
        Trim(std::string_view(bytes).substr(pos, end - pos), Blanks::kWhitespace);
    // A last line without an LF ends the loop.
    pos = lf == std::string::npos ? bytes.size() : lf + 1;
    if (!line.empty() && line.front() != '#') names.emplace_back(line);
  }
  return names;
}

// Placed wishes get an empty reason, but this is only called for wishes that were not placed.
std::string Reason(const WishResult& w) {
  switch (w.Outcome) {
    case WishOutcome::kUnknown:
      return "unknown";
    case WishOutcome::kAmbiguous: {
      std::string names;
      for (const std::string& c : w.Candidates) names += (names.empty() ? "" : ", ") + c;
      return "ambiguous (" + names + ")";
    }
    case WishOutcome::kNoFreeChannel:
      return "no free output channel";
    case WishOutcome::kNoFreeInput:
      return "no free input";
    case WishOutcome::kOverlap:
      return "does not fit without overlap";
    case WishOutcome::kOutOfLnbRange:
      return "no LNB delivers it (IF outside 950 to 2150 MHz)";
    case WishOutcome::kPlaced:
      break;
  }
  return {};
}

}  // namespace

int RunAutoplan(const Options& o, const Io& io) {
  // Checked before any file is read, so a missing --out is a usage error.
  if (!o.Out) {
    io.Err << "mxv316-cli: autoplan needs --out OUT\n" << UsageText();
    return kExitUsage;
  }
  // Names from the command line come first, then the wanted file's lines in file order.
  std::vector<std::string> wanted(o.Files.begin(), o.Files.end());
  if (o.Wanted) {
    try {
      const std::vector<std::string> lines = WantedLines(ReadFileBytes(*o.Wanted));
      wanted.insert(wanted.end(), lines.begin(), lines.end());
    } catch (const AppError& e) {
      io.Err << "mxv316-cli: " << *o.Wanted << ": " << e.Description() << "\n";
      return kExitFailure;
    }
  }
  // Counted after both sources, so a wanted file of only comments and no other names is a usage
  // error.
  if (wanted.empty()) {
    io.Err << "mxv316-cli: autoplan wants at least one programme\n" << UsageText();
    return kExitUsage;
  }

  PlanSession session(o, io);
  // Start returns an exit code only when the session stops; without --base it gets an empty base
  // path.
  if (const std::optional<int> stopped =
          session.Start(o.Base ? *o.Base : std::string(), StepDrop::kRefuseAlways))
    return *stopped;

  const std::vector<std::string>& listing = session.SatelliteNames();
  for (const std::string& name : o.Satellites) {
    // The search starts at kFirstListedSatellite, clamped to the listing's size so that begin
    // never passes end. Listing entries before that index are never matched, and a listing too
    // short yields begin == end, so the satellite is reported missing.
    if (std::find(
            listing.begin() + std::min<std::ptrdiff_t>(kFirstListedSatellite,
                                                       static_cast<std::ptrdiff_t>(listing.size())),
            listing.end(), name) == listing.end()) {
      io.Err << "mxv316-cli: no list of the satellite " << name << "\n";
      return kExitFailure;
    }
  }
  AutoplanRequest request;
  try {
    // With kThrow an unreadable list raises AppError, which is caught below and gives a failure
    // exit.
    AddListedOffers(request, session.Catalogue(), listing, o.Satellites, OnUnreadableList::kThrow);
  } catch (const AppError& e) {
    io.Err << "mxv316-cli: " << e.Description() << "\n";
    return kExitFailure;
  }
  request.Wanted = wanted;
  request.Base = session.Plan();
  // Without a base the plan starts with no inputs and an empty table; the rest of the session's
  // plan is kept.
  if (!o.Base) {
    request.Base.Inputs = {};
    request.Base.Table = {};
  }

  const AutoplanResult result = MakeAutoplan(request);
  // Only the inputs and the table are taken from the result before writing.
  session.Plan().Inputs = result.Made.Inputs;
  session.Plan().Table = result.Made.Table;
  // A failed write returns before anything is printed.
  if (const int written = session.WritePlan(*o.Out); written != kExitOk) return written;

  for (const PlannedChannel& c : result.Channels) {
    io.Out << "Ch " << c.Channel << " (" << c.Label << "): LNB " << c.Lnb << " " << c.Satellite
           << " " << BandName(c.Band) << " " << c.Frequency << " " << c.Polarisation << " "
           << c.SymbolRate;
    std::string names;
    for (const std::string& n : c.Wanted) names += (names.empty() ? "" : ", ") + n;
    if (!names.empty()) io.Out << ": " << names;
    io.Out << "\n";
  }
  for (const WishResult& w : result.Wishes) {
    if (w.Outcome != WishOutcome::kPlaced)
      io.Out << "not placed: " << w.Wanted << ": " << Reason(w) << "\n";
  }
  io.Out << "placed " << result.Placed << " of " << result.Wishes.size() << ", transponders "
         << result.Transponders << ", inputs " << result.Inputs << "\n";
  // The plan is written in any case, but 3 placed of 4 wishes exits with kExitPlanError.
  return result.Placed == static_cast<int>(result.Wishes.size()) ? kExitOk : kExitPlanError;
}

}  // namespace mxv::cli
