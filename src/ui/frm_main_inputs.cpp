// LNB inputs, the input area and the transponder info panel of the main form.
#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "ui/frm_main.h"

namespace mxv {

void FrmMain::cbxSat_Click(int i) {
  SetSatelliteSelection(i, cbxSat[i], previousSatelliteIndex_, false);
}

void FrmMain::cbxSatBd_Click(int i) {
  SetSatelliteSelection(i, cbxSatBd[i], previousBandIndex_, true);
}

// The satellite and the band of an input share one rule: a change that clashes
// with planned channels is applied only after the user agrees, else rolled back.
void FrmMain::SetSatelliteSelection(int i, ComboBox& list, std::array<int, kLnbCount>& previous,
                                    bool isBand) {
  const int changed = list.ListIndex();
  if (changed == previous[i]) return;
  const int sat = isBand ? cbxSat[i].ListIndex() : changed;
  const int band = isBand ? changed : cbxSatBd[i].ListIndex();
  if (!LnbEntriesFit(state_.Table, state_.Map, i, sat, band)) {
    const MsgAnswer answer = shell_.MsgBox(GetMessageText(isBand ? 3002 : 3001), kAppTitle,
                                           MsgIcon::kInformation, MsgButtons::kOkCancel);
    if (answer != MsgAnswer::kOk) {
      list.SetListIndex(previous[i]);  // its Click finds the remembered index and stops
      return;
    }
    if (PurgeLnbEntries(state_.Table, state_.Map, i, sat, band)) RefreshChannelList();
  }
  if (i == cbxLnbSel.ListIndex()) FillInputChoices();
  previous[i] = changed;
}

void FrmMain::FillInputChoices() {
  const int lnb = cbxLnbSel.ListIndex();
  if (lnb < 0 || lnb >= kLnbCount) return;
  const int sat = cbxSat[lnb].ListIndex();
  if (sat >= 2) catalogue_->LoadLnbTransponders(*store_, cbxSat[lnb].Item(sat));
  cmdAdd.Enabled = true;
  if (sat < 2) {
    txtInFreq.Visible = true;
    txtInFreq.Enabled = sat == 1;
    cbxInFreq.Visible = false;
    return;
  }
  txtInFreq.Visible = false;
  cbxInFreq.Visible = true;
  cbxInFreq.Enabled = true;
  const int band = cbxSatBd[lnb].ListIndex();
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
  shell_.MsgBox(GetMessageText(3025), kAppTitle, MsgIcon::kInformation, MsgButtons::kOk);
}

void FrmMain::cbxUCh_Click() {
  const int k = cbxUCh.ListIndex();
  if (k < 0 || k >= kSlotCount || !SlotInRange(state_.Map[k].Slot)) return;
  const ChannelEntry& e = state_.Table[state_.Map[k].Slot];
  txtInFreq.Caption = std::to_string(e.IfFreq);
  // A free slot, and an input the converter lacks, select the first LNB.
  const int lnb = LnbInputIndex(e.Lnb);
  cbxLnbSel.SetListIndex(lnb >= 0 ? lnb : 0);
}

void FrmMain::txtInFreq_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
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
  std::string d =
      DescribeTransponder(frequency, lnb >= 0 && lnb < kLnbCount ? cbxSat[lnb].Text() : "");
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

}  // namespace mxv
