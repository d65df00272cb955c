#include "core/plan_check.h"
#include "ui/frm_main.h"

namespace mxv {

PlanSubject FrmMain::PlanSubjectNow() const {
  std::array<PlanInput, kLnbInputs> inputs;
  for (int i = 0; i < kLnbInputs; ++i) {
    inputs[i].Satellite = cbxSat[i].Text();
    inputs[i].Band = cbxSatBd[i].ListIndex();
  }
  return PlanSubject{state_.Table, state_.Map, inputs, *catalogue_, CurrentRasterName()};
}

std::vector<PlanFinding> FrmMain::CheckCurrentPlan() const { return CheckPlan(PlanSubjectNow()); }

std::string FrmMain::CurrentPlanSvg() const {
  const PlanSubject plan = PlanSubjectNow();
  return DrawPlanSvg(plan, CheckPlan(plan), state_.CurrentLanguage);
}

}  // namespace mxv
