#include "core/plan_check.h"

#include "core/transponder_catalogue.h"

namespace mxv {

double OccupiedWidth(int symbolRate) { return symbolRate * 1.35 / 1000.0; }

std::vector<PlanFinding> CheckPlan(const PlanSubject&) { return {}; }

std::string DrawPlanSvg(const PlanSubject&, const std::vector<PlanFinding>&, int) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>\n";
}

}  // namespace mxv
