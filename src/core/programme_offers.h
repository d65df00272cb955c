#pragma once

#include <string_view>
#include <vector>

#include "core/autoplan.h"

namespace mxv {

// Every transponder of a list (Windows-1252 bytes) with the programmes named
// on the tab-led lines under it, for the satellite at that index.
std::vector<ProgrammeOffer> ReadProgrammeOffers(std::string_view listBytes, int satellite);

}  // namespace mxv
