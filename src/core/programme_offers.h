#pragma once

#include <string>
#include <vector>

#include "core/autoplan.h"

namespace mxv {

class TransponderCatalogue;

// Every transponder of the satellite's list, with the programmes named under
// it, for the planner as the satellite at that index. Throws AppError for a
// list that cannot be read.
std::vector<ProgrammeOffer> ProgrammeOffersOf(TransponderCatalogue& catalogue,
                                              const std::string& satellite, int index);

// What a list that cannot be read does to the request: the window plans
// without it, the command line fails.
enum class OnUnreadableList { kSkip, kThrow };

// The listing's satellites with lists (after "unused" and "user-defined"),
// only those named in `only` unless it is empty, and their offers, added to
// the request in listing order.
void AddListedOffers(AutoplanRequest& request, TransponderCatalogue& catalogue,
                     const std::vector<std::string>& listing, const std::vector<std::string>& only,
                     OnUnreadableList unreadable);

}  // namespace mxv
