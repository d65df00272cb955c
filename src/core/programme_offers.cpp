/*
 * Turns satellite lists into offers for the automatic planner. ProgrammeOffersOf makes one offer
 * per distinct transponder (frequency and polarisation) of a satellite's list, then hangs the
 * names of that list's programmes under their transponders. AddListedOffers runs it for each
 * chosen satellite of the listing. It appends the satellite's name, its listing place and its
 * offers to the request together, so the index stored in each offer is the satellite's position in
 * request.Satellites.
 */
#include "core/programme_offers.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/plan.h"
#include "core/transponder_catalogue.h"
#include "platform/app_error.h"
#include "platform/cp1252.h"

namespace mxv {

std::vector<ProgrammeOffer> ProgrammeOffersOf(TransponderCatalogue& catalogue,
                                              const std::string& satellite, int index) {
  // Every transponder counts, with programmes or without: a base plan's
  // channel needs its width even when the list names nothing under it.
  std::vector<ProgrammeOffer> offers;
  // Maps (frequency, polarisation) to an offer's index. try_emplace keeps the first transponder of
  // a repeated pair and ignores later ones.
  std::map<std::pair<std::uint32_t, char>, std::size_t> at;
  for (const ListedTransponder& t : catalogue.Transponders(satellite)) {
    if (at.try_emplace({t.Frequency, t.Polarisation}, offers.size()).second)
      offers.push_back(ProgrammeOffer{index, t.Frequency, t.Polarisation, t.SymbolRate, {}});
  }
  for (const ListedProgramme& p : catalogue.Programmes(satellite)) {
    const auto found = at.find({p.Transponder.Frequency, p.Transponder.Polarisation});
    // A programme whose transponder has no offer is dropped; names are turned from Windows-1252
    // into UTF-8.
    if (found != at.end()) offers[found->second].Programmes.push_back(Cp1252ToUtf8(p.Name));
  }
  return offers;
}

void AddListedOffers(AutoplanRequest& request, TransponderCatalogue& catalogue,
                     const std::vector<std::string>& listing, const std::vector<std::string>& only,
                     OnUnreadableList unreadable) {
  // Listing entries before kFirstListedSatellite are skipped.
  for (std::size_t place = kFirstListedSatellite; place < listing.size(); ++place) {
    const std::string& name = listing[place];
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::vector<ProgrammeOffer> offers;
    try {
      // The current size is the place the name will take at the push below, which happens only on
      // success. A skipped list therefore takes no index.
      offers = ProgrammeOffersOf(catalogue, name, static_cast<int>(request.Satellites.size()));
    } catch (const AppError&) {
      if (unreadable == OnUnreadableList::kThrow) throw;
      continue;  // a list that cannot be read offers nothing
    }
    request.Satellites.push_back(name);
    request.ListingPlaces.push_back(static_cast<int>(place));
    request.Offers.insert(request.Offers.end(), offers.begin(), offers.end());
  }
}

}  // namespace mxv
