// Commands that change the channel plan, and the mouse and keys of the view.
#include <algorithm>
#include <cmath>

#include "ui/frm_main.h"
#include "ui/key_codes.h"

namespace mxv {
namespace {

// rfind from position 0 only compares the start: "Ch12" starts with "Ch", "xCh" does not.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

MsgAnswer FrmMain::Info(int message, const std::string& caption, MsgButtons buttons) {
  return shell_.MsgBox(GetMessageText(message), caption, MsgIcon::kInformation, buttons);
}

// Writes the entered frequency of the selected LNB input into the slot the selected output channel
// maps to, then moves on to the next output channel; a failed check shows its message and writes
// nothing.
void FrmMain::cmdAdd_Click() {
  if (Busy()) return;
  BusyPointer busy(Pointer);
  busy.Set(MousePointer::kHourglass);
  try {
    const int k = cbxLnbSel.ListIndex();
    const int r = cbxUCh.ListIndex();
    // Without an LNB there is nothing to check.
    if (k < 0 || k >= kLnbCount) {
      return;
    }
    if (InputSatellite(k) == kSatUnused) {
      busy.Release();
      Info(kMsgLnbInputUnused, kAppTitle);
      return;
    }
    if (!IsNumericText(txtInFreq.Caption)) {
      busy.Release();
      Info(kMsgFrequencyNotANumber, Caption);
      txtInFreq.Enabled = true;
      shell_.SetFocus(txtInFreq);
      return;
    }
    // Without an output channel the input is checked, but there is no slot to write.
    if (r < 0 || r >= kSlotCount || !SlotInRange(state_.Plan.Map[r].Slot)) {
      return;
    }
    if (!IsApplicable(state_.Plan.Map[r])) {
      busy.Release();
      Info(kMsgChannelNotApplicable, Caption);
      cbxUCh.SetListIndex(r - 1);
      return;
    }
    // Set before the frequency is resolved, so a refused frequency still leaves the plan marked as
    // changed.
    state_.Plan.FileInfoText = kChangedMark;
    // The combo box's text wins when both entry controls are visible; with neither visible the
    // text is "".
    std::string text = txtInFreq.Visible ? txtInFreq.Caption : std::string();
    if (cbxInFreq.Visible) text = cbxInFreq.Text();
    const PlanInput& input = state_.Plan.Inputs[k];
    // An empty result means the text lies outside the input's band.
    const auto resolved = ResolveInputFrequency(text, input.Band);
    if (!resolved) {
      busy.Release();
      Info(kMsgFrequencyOutOfRange, Caption);
      if (txtInFreq.Visible) {
        txtInFreq.Enabled = true;
        shell_.SetFocus(txtInFreq);
      }
      return;
    }
    ChannelEntry& e = state_.Plan.Table[state_.Plan.Map[r].Slot];
    // Lnb is stored one-based: input 0 is written as 1.
    e.Lnb = static_cast<std::uint8_t>(k + 1);
    e.IfFreq = resolved->IfFreq;
    e.SatFreq = resolved->SatFreq;
    e.SatIndex = static_cast<std::int16_t>(InputSatellite(k));
    e.BandIndex = static_cast<std::int16_t>(input.Band);
    RefreshChannelList();
    // r is zero-based, so the next channel's line is "Ch" + (r + 2): with r 3 the caret goes to
    // "Ch5". On the last row it goes to the view's end and the user is told instead.
    const bool last = r == cbxUCh.ListCount() - 1;
    PlaceCaretAtChannel(last ? -1 : r, r + 2);
    busy.Release();
    if (!last) {
      cbxUCh.SetListIndex(r + 1);
    } else {
      Info(kMsgLastChannel, Caption);
    }
  } catch (const AppError& e) {
    busy.Release();
    shell_.MsgBox(SystemErrorText(e), kAppTitle, MsgIcon::kError, MsgButtons::kOk);
  }
}

// Caret at the end for the last row (row < 0), else at "Ch<number>"; a number
// the view does not show leaves the caret where it is.
void FrmMain::PlaceCaretAtChannel(int row, int number) {
  if (row < 0) {
    Rtb.SetSelStart(Rtb.Length() - 1);
    return;
  }
  const int pos = Rtb.Find("Ch" + std::to_string(number));
  if (pos >= 0) Rtb.SetSelStart(pos);
}

void FrmMain::RemoveRow(int row) {
  // A row without a slot in range is ignored; otherwise its entry becomes an empty ChannelEntry.
  if (row < 0 || row >= kSlotCount || !SlotInRange(state_.Plan.Map[row].Slot)) return;
  state_.Plan.FileInfoText = kChangedMark;
  state_.Plan.Table[state_.Plan.Map[row].Slot] = ChannelEntry{};
  RefreshChannelList();
}

void FrmMain::cmdRemove_Click() {
  if (Busy()) return;
  BusyPointer busy(Pointer);
  busy.Set(MousePointer::kHourglass);
  const int r = cbxUCh.ListIndex();
  if (r < 0) return;
  RemoveRow(r);
  // The caret goes back to the removed channel's own line, "Ch" + (r + 1), or to the end for the
  // last row.
  PlaceCaretAtChannel(r == cbxUCh.ListCount() - 1 ? -1 : r, r + 1);
}

int FrmMain::ChannelNumberOfSelection() const {
  const std::string sel = Rtb.SelText();
  // The two characters after "Ch" give the number: "Ch12" gives 12, minus 1 gives row 11.
  const std::string digits = sel.size() > 2 ? sel.substr(2, 2) : std::string();
  return static_cast<int>(std::lround(LeadingNumber(digits) - 1));
}

void FrmMain::mRMRtbDelLine_Click() {
  if (Rtb.SelLength() <= 0) {
    Info(kMsgNoEntrySelected, kAppTitle);
    Rtb.SetSelStart(0);
  }
  const int n = ChannelNumberOfSelection();
  // A number past the output list clears its selection; the range check below keeps such a number
  // from removing a row.
  cbxUCh.SetListIndex(n < cbxUCh.ListCount() ? n : -1);
  if (n < 0 || n >= kSlotCount) return;
  RemoveRow(n);
}

// Nested calls run the handler directly, so only the outermost event compares plans and records
// one undo step.
void FrmMain::RunUserEvent(const std::function<void()>& handler) {
  if (eventDepth_ > 0) {
    handler();
    return;
  }
  const Plan before = state_.Plan;
  ++eventDepth_;
  // Runs after a normal return and before a rethrow alike, so eventDepth_ always comes back down
  // and a failed handler's partial change can still be undone.
  const auto record = [&] {
    --eventDepth_;
    // An Undo or Redo inside this event set restoring_; its plan swap is no new step, and the flag
    // is cleared for the next event.
    if (restoring_) {
      restoring_ = false;
    } else if (!(state_.Plan == before)) {
      // A long session keeps its last changes; the oldest go.
      constexpr std::size_t kKept = 200;
      // At 200 stored steps the oldest is dropped before the new one is pushed, so the stack never
      // grows past 200.
      if (undo_.size() == kKept) undo_.erase(undo_.begin());
      undo_.push_back(before);
      // A new change makes what was undone unreachable.
      redo_.clear();
    }
    ShowUndoState();
  };
  try {
    handler();
  } catch (...) {
    record();
    throw;
  }
  record();
}

void FrmMain::ForgetEdits() {
  undo_.clear();
  redo_.clear();
  ShowUndoState();
}

void FrmMain::ShowUndoState() {
  mUndo.Enabled = !undo_.empty();
  mRedo.Enabled = !redo_.empty();
}

// The current plan goes onto redo and the latest stored plan becomes current; Redo mirrors this
// with the stacks swapped.
void FrmMain::mUndo_Click() {
  if (undo_.empty() || Busy()) return;
  redo_.push_back(state_.Plan);
  Plan back = std::move(undo_.back());
  undo_.pop_back();
  RestorePlan(std::move(back));
}

void FrmMain::mRedo_Click() {
  if (redo_.empty() || Busy()) return;
  undo_.push_back(state_.Plan);
  Plan again = std::move(redo_.back());
  redo_.pop_back();
  RestorePlan(std::move(again));
}

// The plan as it was, and every control showing it: the inputs, the step's
// menu entry and output channels, the view and the input area.
void FrmMain::RestorePlan(Plan plan) {
  // Only inside a running user event must the recording step be skipped.
  restoring_ = eventDepth_ > 0;
  // The selected output row is restored after the lists are refilled, falling back to row 0 when
  // it no longer exists.
  const int row = cbxUCh.ListIndex();
  state_.Plan = std::move(plan);
  // Only the restored step's menu entry stays checked.
  for (std::size_t k = 0; k < mRMxv.size(); ++k)
    mRMxv[k].Checked = static_cast<int>(k) == state_.Plan.Step;
  for (int i = 0; i < kLnbCount; ++i) RefreshInputControls(i);
  WriteViewFile(true);
  FillInputChoices();
  cbxUCh.SetListIndex(row >= 0 && row < cbxUCh.ListCount() ? row : 0);
  ShowUndoState();
}

// Empties every channel at once and marks the plan changed; the inputs stay.
void FrmMain::mRMRtbDel_Click() {
  state_.Plan.FileInfoText = kChangedMark;
  ClearChannelTable(state_.Plan.Table);
  RefreshChannelList();
}

// Widens the selection to the clicked channel's block, then selects its output channel, clamped to
// 0 through ListCount - 1.
void FrmMain::Rtb_Click() {
  SelectChannelBlock();
  int n = ChannelNumberOfSelection();
  if (n < 0) n = 0;
  if (n > cbxUCh.ListCount() - 1) n = cbxUCh.ListCount() - 1;
  SelectOutputChannel(n);
}

// The list is read, never typed in: Up and Down go from channel to channel as
// clicks do, Delete removes the selected one (Undo brings it back), and Enter
// goes on to the input frequency, where the selected channel's entry is changed.
void FrmMain::Rtb_KeyDown(int& keyCode, int shift) {
  if (keyCode == kKeyF5) {
    RefreshChannelList();
  } else if (shift == 0 && (keyCode == kKeyUp || keyCode == kKeyDown)) {
    const int direction = keyCode == kKeyUp ? -1 : 1;
    keyCode = kKeyNone;
    MoveToChannel(direction);
  } else if (shift == 0 && keyCode == kKeyDelete) {
    keyCode = kKeyNone;
    if (Rtb.SelLength() <= 0) return;
    SelectChannelBlock();
    const int n = ChannelNumberOfSelection();
    if (n < 0 || n >= kSlotCount || n >= cbxUCh.ListCount()) return;
    cbxUCh.SetListIndex(n);
    RemoveRow(n);
    PlaceCaretAtChannel(n, n + 1);
    if (Rtb.Find("Ch" + std::to_string(n + 1)) >= 0) SelectChannelBlock();
  } else if (shift == 0 && keyCode == kKeyReturn) {
    keyCode = kKeyNone;
    shell_.SetFocus(txtInFreq.Visible ? static_cast<const Control&>(txtInFreq) : cbxInFreq);
  } else if (keyCode == kKeyDelete || keyCode == kKeyBackspace ||
             (keyCode == kKeyTab && shift == kShiftCtrl)) {
    // Any other Delete or Backspace, and Ctrl+Tab, is turned into Escape.
    keyCode = kKeyEscape;
  }
}

namespace {

// "Ch3 …" counts; a line beginning "C" without "h" and a digit does not.
bool IsChannelLine(const std::string& line) {
  return line.size() > 2 && line[0] == 'C' && line[1] == 'h' && line[2] >= '0' && line[2] <= '9';
}

}  // namespace

// Finds the channel line at or above the caret, then the next channel line below or the one above
// that block, puts the caret at its start and runs the click handler as a click there would.
void FrmMain::MoveToChannel(int direction) {
  const int current = Rtb.LineFromChar(Rtb.SelStart());
  // The line of the channel the caret is in; -1 above the first.
  int block = -1;
  for (int l = current; l >= 0; --l) {
    if (IsChannelLine(Rtb.GetLine(l))) {
      block = l;
      break;
    }
  }
  int target = -1;
  if (direction < 0) {
    for (int l = block - 1; l >= 0; --l) {
      if (IsChannelLine(Rtb.GetLine(l))) {
        target = l;
        break;
      }
    }
  } else {
    // Searching down starts below the block's line or the caret's line, whichever is later; a
    // negative LineIndex marks the end of the view.
    for (int l = std::max(block, current) + 1; Rtb.LineIndex(l) >= 0; ++l) {
      if (IsChannelLine(Rtb.GetLine(l))) {
        target = l;
        break;
      }
    }
  }
  if (target < 0) target = block;  // at either end the channel stays selected
  if (target < 0) return;
  Rtb.SetSelStart(Rtb.LineIndex(target));
  Rtb.SetSelLength(0);
  Rtb_Click();
}

// Only a right click selects the block and opens the view's popup menu.
void FrmMain::Rtb_MouseDown(int button) {
  if (button != kRightButton) return;
  SelectChannelBlock();
  shell_.PopupMenu(mRMRtbMain);
}

void FrmMain::SelectChannelBlock() {
  const std::string sel = Rtb.SelText();
  // A selection that starts with "Ch" and ends in CR LF is taken as a whole block already and
  // kept.
  if (StartsWith(sel, "Ch") && sel.size() >= 2 && sel.compare(sel.size() - 2, 2, "\r\n") == 0)
    return;
  const int l0 = Rtb.LineFromChar(Rtb.SelStart() + Rtb.SelLength());
  int start = 0;
  for (int l = l0; l >= 0; --l) {
    if (StartsWith(Rtb.GetLine(l), "C")) {
      start = l;
      break;
    }
  }
  // The block ends before the next empty line or line starting with "C", or at the view's end.
  int end = l0 + 1;
  for (;; ++end) {
    if (Rtb.LineIndex(end) < 0) break;
    const std::string line = Rtb.GetLine(end);
    if (line.empty() || line[0] == 'C') break;
  }
  const int from = std::max(0, Rtb.LineIndex(start));
  const int endIndex = Rtb.LineIndex(end);
  // Past the last line the selection runs to the text's end; max keeps the length from going
  // negative.
  const int to = endIndex < 0 ? Rtb.Length() : endIndex;
  Rtb.SetSelStart(from);
  Rtb.SetSelLength(std::max(0, to - from));
}

}  // namespace mxv
