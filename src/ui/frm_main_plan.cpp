/*
 * Bundles the plan's table, map, inputs, catalogue and raster name into one PlanSubject. Both the
 * plan check and the SVG drawing read it.
 */
#include "core/plan_check.h"
#include "ui/frm_main.h"

namespace mxv {

PlanSubject FrmMain::PlanSubjectNow() const {
  return PlanSubject{state_.Plan.Table, state_.Plan.Map, state_.Plan.Inputs, *catalogue_,
                     CurrentRasterName()};
}

std::vector<PlanFinding> FrmMain::CheckCurrentPlan() const { return CheckPlan(PlanSubjectNow()); }

std::string FrmMain::CurrentPlanSvg() const {
  const PlanSubject plan = PlanSubjectNow();
  return DrawPlanSvg(plan, CheckPlan(plan), state_.CurrentLanguage);
}

}  // namespace mxv
