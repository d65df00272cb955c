// LNB inputs, the input area and the transponder info panel of the main form.
#include <algorithm>

#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "ui/frm_main.h"
#include "ui/key_codes.h"

namespace mxv {

void FrmMain::cbxSat_Click(int i) { ChangeInput(i, cbxSat[i].ListIndex(), false); }

void FrmMain::cbxSatBd_Click(int i) { ChangeInput(i, cbxSatBd[i].ListIndex(), true); }

std::array<int, kLnbCount> FrmMain::PreviousSatelliteIndex() const {
  std::array<int, kLnbCount> indexes{};
  for (int i = 0; i < kLnbCount; ++i) indexes[i] = InputSatellite(i);
  return indexes;
}

std::array<int, kLnbCount> FrmMain::PreviousBandIndex() const {
  std::array<int, kLnbCount> indexes{};
  for (int i = 0; i < kLnbCount; ++i) indexes[i] = state_.Plan.Inputs[i].Band;
  return indexes;
}

int FrmMain::InputSatellite(int i) const {
  return InputSatelliteIndex(state_.Plan, state_.SatelliteNames, i);
}

// The satellite and the band of an input share one rule: a change that clashes
// with planned channels is applied only after the user agrees, else the list
// shows the plan's choice again. A choice the plan already has does nothing,
// which makes the lists' own selections harmless.
void FrmMain::ChangeInput(int i, int index, bool isBand) {
  const PlanInput& input = state_.Plan.Inputs[i];
  const int current = isBand ? input.Band : InputSatellite(i);
  if (index == current) return;
  const int sat = isBand ? InputSatellite(i) : index;
  const int band = isBand ? index : input.Band;
  SetInput(i, sat, band, isBand ? kMsgBandUsed : kMsgLnbInputUsed);
}

bool FrmMain::SetInput(int i, int sat, int band, int message) {
  bool purged = false;
  if (!LnbEntriesFit(state_.Plan.Table, state_.Plan.Map, i, sat, band)) {
    const MsgAnswer answer =
        shell_.MsgBox(GetMessageText(message), kAppTitle, MsgIcon::kInformation,
                      MsgButtons::kOkCancelDefaultCancel);
    if (answer != MsgAnswer::kOk) {
      RefreshInputControls(i);
      return false;
    }
    purged = PurgeLnbEntries(state_.Plan.Table, state_.Plan.Map, i, sat, band);
  }
  PlanInput& input = state_.Plan.Inputs[i];
  input.Band = band;
  if (sat != InputSatellite(i)) {
    input.Satellite = SatelliteAt(state_.SatelliteNames, sat);
    input.MissingList.clear();
  }
  RefreshInputControls(i);
  if (purged) RefreshChannelList();
  if (i == cbxLnbSel.ListIndex()) FillInputChoices();
  return true;
}

void FrmMain::RefreshInputControls(int i) {
  cbxSat[i].SetListIndex(InputSatellite(i));
  cbxSatBd[i].SetListIndex(state_.Plan.Inputs[i].Band);
}

void FrmMain::FillInputChoices() {
  const int lnb = cbxLnbSel.ListIndex();
  if (lnb < 0 || lnb >= kLnbCount) return;
  const int sat = InputSatellite(lnb);
  if (sat >= kFirstListedSatellite)
    catalogue_->LoadLnbTransponders(*store_, state_.Plan.Inputs[lnb].Satellite);
  cmdAdd.Enabled = true;
  if (sat < kFirstListedSatellite) {
    txtInFreq.Visible = true;
    txtInFreq.Enabled = sat == kSatUserDefined;
    cbxInFreq.Visible = false;
    return;
  }
  txtInFreq.Visible = false;
  cbxInFreq.Visible = true;
  cbxInFreq.Enabled = true;
  const int band = state_.Plan.Inputs[lnb].Band;
  if (band < 0 || band > 3) {
    cbxInFreq.SetListIndex(0);
    return;
  }
  const auto group = static_cast<TransponderGroup>(band);
  const int count = store_->Count(group);
  if (count > 0) {
    for (int k = 0; k < count; ++k) {
      const std::string entry = store_->Entry(group, k);
      if (k < cbxInFreq.ListCount()) {
        cbxInFreq.SetItem(k, entry);
      } else {
        cbxInFreq.AddItem(entry);
      }
    }
    while (cbxInFreq.ListCount() > count) cbxInFreq.RemoveItem(cbxInFreq.ListCount() - 1);
    cbxInFreq.SetListIndex(0);
    return;
  }
  cbxInFreq.Clear();
  cbxInFreq.AddItem("0 MHz");
  cbxInFreq.SetListIndex(0);
  cbxInFreq.Enabled = false;
  cmdAdd.Enabled = false;
  shell_.MsgBox(GetMessageText(kMsgBandUnavailable), kAppTitle, MsgIcon::kInformation,
                MsgButtons::kOk);
}

void FrmMain::cbxUCh_Click() { ShowChannelInput(); }

void FrmMain::SelectOutputChannel(int row) {
  if (row == cbxUCh.ListIndex()) {
    ShowChannelInput();  // the list does not report a choice it already has
  } else {
    cbxUCh.SetListIndex(row);
  }
}

// The selected channel's own input and transponder in the input area, so that
// Add on an untouched selection writes the same entry again.
void FrmMain::ShowChannelInput() {
  const int k = cbxUCh.ListIndex();
  if (k < 0 || k >= kSlotCount || !SlotInRange(state_.Plan.Map[k].Slot)) return;
  const ChannelEntry& e = state_.Plan.Table[state_.Plan.Map[k].Slot];
  const int lnb = LnbInputIndex(e.Lnb);
  if (lnb < 0) {
    // A free slot, and an input the converter lacks, select the first LNB.
    txtInFreq.Caption = std::to_string(e.IfFreq);
    cbxLnbSel.SetListIndex(0);
    return;
  }
  txtInFreq.Caption = InputTextOf(e, state_.Plan.Inputs[lnb].Band);
  cbxLnbSel.SetListIndex(lnb);  // fills the input's choices when it changes
  if (InputSatellite(lnb) < kFirstListedSatellite) return;  // the free entry shows it
  const std::vector<std::string>& items = cbxInFreq.Items();
  const auto listed = std::find(items.begin(), items.end(), std::to_string(e.SatFreq));
  // A channel not in the input's list (a file's own frequency) shows in the
  // free entry; any other in the list, as the input's choices show it.
  const bool typed = e.InUse() && listed == items.end();
  cbxInFreq.Visible = !typed;
  txtInFreq.Visible = typed;
  if (typed) txtInFreq.Enabled = true;
  if (listed != items.end()) cbxInFreq.SetListIndex(static_cast<int>(listed - items.begin()));
}

void FrmMain::txtInFreq_KeyPress(int& keyAscii) {
  if (keyAscii != kAsciiReturn) return;
  cmdAdd_Click();
  txtInFreq.SelectAll();
}

void FrmMain::Tmr_Timer() {
  if (!cbxInFreq.DroppedDown) {
    txtPrgInf.Visible = false;
    return;
  }
  txtPrgInf.Width = 3000;
  txtPrgInf.Height = 2000;
  txtPrgInf.Left = Pic.Left + frSettings.Left + cbxInFreq.Left + cbxInFreq.Width + 100;
  txtPrgInf.Top = Pic.Top + frSettings.Top + cbxInFreq.Top + 100;
  txtPrgInf.Visible = true;
  // The panel follows the highlight through the open list: browsing the
  // programmes is its purpose.
  const std::string shown = cbxInFreq.ShownText();
  if (shown == lastInfoText_) return;
  txtPrgInf.Caption = InfoPanelText(shown);
  lastInfoText_ = shown;
}

// The programme lines of a transponder of the selected LNB's satellite,
// without the satellite, the transponder line and the tabs.
std::string FrmMain::InfoPanelText(const std::string& frequency) {
  const int lnb = cbxLnbSel.ListIndex();
  std::string d = DescribeTransponder(
      frequency, lnb >= 0 && lnb < kLnbCount ? state_.Plan.Inputs[lnb].Satellite : std::string());
  const std::size_t firstLine = d.find("\r\n");
  d = firstLine == std::string::npos ? std::string() : d.substr(firstLine + 2);
  std::erase(d, '\t');
  return d;
}

std::string FrmMain::DescribeTransponder(const std::string& freq,
                                         const std::string& satelliteName) {
  const TransponderCatalogue::Description d = catalogue_->DescribeTransponder(freq, satelliteName);
  if (!d.Found) {
    shell_.MsgBox("Frequency " + freq + " MHz not found - retry!", Caption, MsgIcon::kInformation,
                  MsgButtons::kOk);
    SwitchToFreeEntry();
  }
  return d.Text;
}

void FrmMain::SwitchToFreeEntry() {
  cbxInFreq.Visible = false;
  txtInFreq.Visible = true;
  txtInFreq.Enabled = true;
  shell_.SetFocus(txtInFreq);
}

// The lists are read afresh: a list imported or changed while the program
// runs shows at once. The plan and its undo steps follow the new listing; the
// change is none of the user's, so it is no step of its own.
void FrmMain::ListsChanged() {
  restoring_ = eventDepth_ > 0;
  std::vector<std::string> names = ReadSatelliteNames(state_.Lists);
  catalogue_ = std::make_unique<TransponderCatalogue>(state_.Lists);
  if (names != state_.SatelliteNames) {
    const std::vector<std::string>& old = state_.SatelliteNames;
    FollowListing(state_.Plan.Inputs, state_.Plan.Table, old, names);
    for (std::vector<Plan>* steps : {&undo_, &redo_}) {
      for (Plan& plan : *steps) FollowListing(plan.Inputs, plan.Table, old, names);
    }
    FollowListing(savedPlan_.Inputs, savedPlan_.Slots, old, names);
    state_.SatelliteNames = std::move(names);
    for (int i = 0; i < kLnbCount; ++i) {
      cbxSat[i].Clear();
      for (const std::string& name : state_.SatelliteNames) cbxSat[i].AddItem(name);
      RefreshInputControls(i);
    }
  }
  const int row = cbxUCh.ListIndex();
  WriteViewFile(true);
  FillInputChoices();
  cbxUCh.SetListIndex(row >= 0 && row < cbxUCh.ListCount() ? row : 0);
}

}  // namespace mxv
