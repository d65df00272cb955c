#pragma once

#include <string>
#include <vector>

namespace mxv {

// The list view holds its text with CR LF line ends (and maybe stray CRs); the
// widget shows it without any CR. This maps positions between the two: model
// positions are byte indexes including the CRs, widget positions exclude them.
class CrPositionMap {
 public:
  CrPositionMap() = default;
  explicit CrPositionMap(const std::string& bytes);

  int ToWidget(int modelPosition) const;
  // The lowest model position that shows at widgetPosition, so a caret at a
  // line's end lands before its CR LF and a selection's end after it.
  int ToModel(int widgetPosition) const;

 private:
  std::vector<int> crPositions_;
};

}  // namespace mxv
