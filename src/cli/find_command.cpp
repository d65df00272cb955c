// find: the programmes of the transponder lists whose names hold a text, one
// line each with their satellite and transponder.
#include <algorithm>

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "core/channel_table.h"
#include "core/programme_search.h"

namespace mxv::cli {
namespace {

int WrongUsage(const Io& io, const std::string& text) {
  io.Err << "mxv316-cli: " << text << "\n" << UsageText();
  return kExitUsage;
}

// SATELLITE, FREQUENCY, POLARISATION, SYMBOL RATE (empty when the list has
// none), BAND and PROGRAMME, tab-separated.
std::string HitLine(const ProgrammeHit& hit) {
  const ListedTransponder& t = hit.Transponder;
  return hit.Satellite + "\t" + std::to_string(t.Frequency) + "\t" + t.Polarisation + "\t" +
         (t.SymbolRate > 0 ? std::to_string(t.SymbolRate) : "") + "\t" + BandName(hit.Band) + "\t" +
         hit.Programme + "\n";
}

}  // namespace

int RunFind(const Options& o, const Io& io) {
  if (std::any_of(o.Files.begin(), o.Files.end(), [](const std::string& t) { return t.empty(); }))
    return WrongUsage(io, "find: an empty TEXT would find every programme");
  PlanSession session(o, io);
  if (const std::optional<int> stopped = session.Start(std::string(), StepDrop::kKeep))
    return *stopped;
  const std::vector<std::string>& names = session.SatelliteNames();

  // The lists asked for, in listing order, each once.
  std::vector<std::string> satellites = ListedSatellites(names);
  if (!o.Satellites.empty()) {
    std::vector<int> places;
    for (const std::string& name : o.Satellites) {
      const int place = ListedSatelliteNamed(names, name);
      if (place < 0) return WrongUsage(io, "unknown satellite: " + name);
      places.push_back(place);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    satellites.clear();
    for (const int place : places) satellites.push_back(names[place]);
  }

  const ProgrammeSearch search = FindProgrammes(session.Catalogue(), satellites, o.Files);
  for (const ProgrammeHit& hit : search.Hits) io.Out << HitLine(hit);
  for (const UnreadableList& list : search.Unreadable)
    io.Err << "mxv316-cli: the list of " << list.Satellite << " cannot be read: " << list.Reason
           << "\n";
  // A list the user named must be searched; among all lists, one that cannot
  // be read is only reported.
  if (!o.Satellites.empty() && !search.Unreadable.empty()) return kExitFailure;
  return search.Hits.empty() ? kExitNoHit : kExitOk;
}

}  // namespace mxv::cli
