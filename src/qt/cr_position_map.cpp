/*
 * Records each CR's byte index once; positions convert by counting the CRs before them.
 */
#include "qt/cr_position_map.h"

#include <algorithm>

namespace mxv {

CrPositionMap::CrPositionMap(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') crPositions_.push_back(static_cast<int>(i));
  }
}

int CrPositionMap::ToWidget(int modelPosition) const {
  // With "ab\r\ncd" (CR at 2), ToWidget(4) counts one CR before it and gives 3.
  const auto before = std::lower_bound(crPositions_.begin(), crPositions_.end(), modelPosition) -
                      crPositions_.begin();
  return modelPosition - static_cast<int>(before);
}

int CrPositionMap::ToModel(int widgetPosition) const {
  int skipped = 0;
  for (const int cr : crPositions_) {
    // For that text, ToModel(2) stops at the CR and gives 2; ToModel(3) skips it and gives 4.
    if (cr >= widgetPosition + skipped) break;
    ++skipped;
  }
  return widgetPosition + skipped;
}

}  // namespace mxv
