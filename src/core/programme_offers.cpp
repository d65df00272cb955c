#include "core/programme_offers.h"

#include "core/transponder_catalogue.h"
#include "platform/cp1252.h"
#include "platform/text.h"

namespace mxv {

std::vector<ProgrammeOffer> ReadProgrammeOffers(std::string_view listBytes, int satellite) {
  std::vector<ProgrammeOffer> offers;
  // A line that is no transponder ends the programmes of the one before,
  // except the tab-led ones that name them.
  bool underTransponder = false;
  for (std::size_t pos = 0; pos < listBytes.size();) {
    const std::size_t lf = listBytes.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? listBytes.size() : lf;
    const std::string_view line = listBytes.substr(pos, end - pos);
    pos = lf == std::string_view::npos ? listBytes.size() : lf + 1;
    if (const std::optional<ListedTransponder> t = ReadTransponderLine(line)) {
      offers.push_back(ProgrammeOffer{satellite, t->Frequency, t->Polarisation, t->SymbolRate, {}});
      underTransponder = true;
    } else if (!line.empty() && line.front() == '\t' && underTransponder) {
      const std::string_view name = Trim(line, Blanks::kWhitespace);
      if (!name.empty()) offers.back().Programmes.push_back(Cp1252ToUtf8(name));
    } else {
      underTransponder = false;
    }
  }
  return offers;
}

}  // namespace mxv
