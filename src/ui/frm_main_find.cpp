// The programme search: its hits, and a chosen hit put on the plan as the Add
// command puts a transponder.
#include <algorithm>

#include "core/channel_table.h"
#include "ui/frm_main.h"

namespace mxv {

ProgrammeSearch FrmMain::FindProgrammes(const std::string& text) {
  return mxv::FindProgrammes(*catalogue_, ListedSatellites(state_.SatelliteNames), {text});
}

void FrmMain::AddFoundProgramme(const ProgrammeHit& hit) {
  if (Busy()) return;
  // Without an output channel there is nowhere to put it.
  const int r = cbxUCh.ListIndex();
  if (r < 0 || r >= kSlotCount || !SlotInRange(state_.Plan.Map[r].Slot)) return;
  const int sat = SatelliteIndexOf(state_.SatelliteNames, hit.Satellite);
  // A list removed since the search has no place in the listing.
  if (sat < kFirstListedSatellite || hit.Band < 0 || hit.Band > 3) return;

  int lnb = -1;
  for (int i = 0; i < kLnbCount && lnb < 0; ++i) {
    if (InputSatellite(i) == sat && state_.Plan.Inputs[i].Band == hit.Band) lnb = i;
  }
  for (int i = 0; i < kLnbCount && lnb < 0; ++i) {
    if (InputSatellite(i) != kSatUnused) continue;
    if (!SetInput(i, sat, hit.Band, kMsgLnbInputUsed)) return;
    lnb = i;
  }
  if (lnb < 0) {
    shell_.MsgBox(
        WithValues(GetMessageText(kMsgNoInputForProgramme), {hit.Satellite, BandName(hit.Band)}),
        kAppTitle, MsgIcon::kInformation, MsgButtons::kOk);
    return;
  }

  // The LNB and the frequency as the user picks them, then Add.
  if (cbxLnbSel.ListIndex() != lnb) {
    cbxLnbSel.SetListIndex(lnb);
  } else {
    FillInputChoices();
  }
  const std::string frequency = std::to_string(hit.Transponder.Frequency);
  const std::vector<std::string>& items = cbxInFreq.Items();
  const auto listed = std::find(items.begin(), items.end(), frequency);
  if (cbxInFreq.Visible && listed != items.end()) {
    cbxInFreq.SetListIndex(static_cast<int>(listed - items.begin()));
  } else {
    // Not in the input's list (11700 MHz belongs to no group): typed, as in
    // the free entry.
    cbxInFreq.Visible = false;
    txtInFreq.Visible = true;
    txtInFreq.Enabled = true;
    txtInFreq.Caption = frequency;
  }
  cmdAdd_Click();
}

}  // namespace mxv
