#include "core/programme_offers.h"

#include <map>
#include <utility>

#include "core/transponder_catalogue.h"
#include "platform/cp1252.h"

namespace mxv {

std::vector<ProgrammeOffer> ProgrammeOffersOf(TransponderCatalogue& catalogue,
                                              const std::string& satellite, int index) {
  // Every transponder counts, with programmes or without: a base plan's
  // channel needs its width even when the list names nothing under it.
  std::vector<ProgrammeOffer> offers;
  std::map<std::pair<std::uint32_t, char>, std::size_t> at;
  for (const ListedTransponder& t : catalogue.Transponders(satellite)) {
    if (at.try_emplace({t.Frequency, t.Polarisation}, offers.size()).second)
      offers.push_back(ProgrammeOffer{index, t.Frequency, t.Polarisation, t.SymbolRate, {}});
  }
  for (const ListedProgramme& p : catalogue.Programmes(satellite)) {
    const auto found = at.find({p.Transponder.Frequency, p.Transponder.Polarisation});
    if (found != at.end()) offers[found->second].Programmes.push_back(Cp1252ToUtf8(p.Name));
  }
  return offers;
}

}  // namespace mxv
