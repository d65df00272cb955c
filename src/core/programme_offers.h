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

}  // namespace mxv
