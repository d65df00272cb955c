// Export of the channel list view as an RTF document, and its print.
#include <cstdio>

#include "channellist/view_export.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "ui/frm_main.h"
#include "ui/messages.h"

namespace mxv {
namespace {

constexpr int kPrinterDialogFlags = 264;  // a device context (256), no page range (8)
// Passed to PrintRichText for all four sides. A twip is 1/1440 inch, so 0.8 inch becomes 1152
// twips there.
constexpr float kPrintMargin = 0.8f;  // inches, from every paper edge

// Gives the view back its text, font and selection when the print ends.
class KeptView {
 public:
  // Captures the view's state at construction, so it must be built before the print code changes
  // the view.
  explicit KeptView(ListViewControl& view)
      : view_(view),
        text_(view.Text()),
        fontName_(view.FontName),
        fontSize_(view.FontSize),
        selStart_(view.SelStart()),
        selLength_(view.SelLength()) {}
  // The text is reset only when it differs, so an unchanged view is not reloaded. The selection
  // comes after the text because its offsets refer to the restored text.
  ~KeptView() {
    view_.FontName = fontName_;
    view_.FontSize = fontSize_;
    if (view_.Text() != text_) view_.SetText(text_);
    view_.SetSelStart(selStart_);
    view_.SetSelLength(selLength_);
  }
  // A copy would restore the same view twice.
  KeptView(const KeptView&) = delete;
  KeptView& operator=(const KeptView&) = delete;
  // The view's text from before the print, which the print prefixes with the header.
  const std::string& Text() const { return text_; }

 private:
  // A reference, so the view must outlive this object.
  ListViewControl& view_;
  std::string text_;
  std::string fontName_;
  int fontSize_;
  int selStart_;
  int selLength_;
};

}  // namespace

std::string FrmMain::ReportHeader(int titleMessage) const {
  return mxv::ReportHeader(titleMessage, shell_.Today(), state_.CurrentLanguage);
}

// Prepares the save dialog and writes the file only after a name is chosen. A false choice returns
// quietly and lets the busy pointer's destructor reset the cursor.
void FrmMain::mExp_Click() {
  BusyPointer busy(Pointer);
  try {
    cDlg.Filter = "*.rtf (Channel list)|*.rtf|*.* (all Files)|*.*";
    cDlg.DialogTitle = GetMessageText(kMsgSaveChannelListTitle);
    cDlg.InitDir = state_.LastFolder.empty() ? CurrentFolder() : state_.LastFolder;
    cDlg.FileName = SuggestedName(FileKind::kChannelList);
    cDlg.CancelError = true;
    if (!ChooseSaveFile(busy, false, FileKind::kChannelList)) return;
    ExportChannelList(cDlg.FileName);
    // Released before the message box, so the box is not shown under the busy pointer.
    busy.Release();
    Info(kMsgChannelListSaved, Caption);
  } catch (const AppError& e) {
    busy.Release();
    // A cancelled dialog ends the export without a message. Any other AppError is shown, and the
    // last file name is forgotten.
    if (e.IsCancel()) return;
    shell_.MsgBox(ExportErrorText(e), ExportErrorCaption(e), MsgIcon::kInformation,
                  MsgButtons::kOk);
    state_.LastFileName.clear();
  }
}

void FrmMain::ExportChannelList(const std::string& path) {
  ExportView(Rtb, ReportHeader(kMsgExportTitle), path);
}

std::string FrmMain::ExportErrorCaption(const AppError& error) const {
  // A system error's caption stays English in every language.
  return Caption +
         (error.IsOwnError() ? GetMessageText(kMsgErrorCaption) : std::string(" - [Error]"));
}

std::string FrmMain::ExportErrorText(const AppError& error) const {
  return mxv::ExportErrorText(error, state_.CurrentLanguage);
}

void FrmMain::mPrint2_Click() {
  if (Rtb.Text().empty()) {
    Info(kMsgNothingToPrint, Caption);
    return;
  }
  cDlg.CancelError = true;
  cDlg.Flags = kPrinterDialogFlags;
  // The choice is this run's printer; the system's default printer stays.
  cDlg.PrinterDefault = false;
  bool chosen = false;
  try {
    // Any exception from the dialog counts as no choice.
    chosen = shell_.ShowPrinter(cDlg);
  } catch (const std::exception&) {
    chosen = false;
  }
  if (!chosen) {
    Info(kMsgPrintCanceled, Caption);
    return;
  }
  // Starts from the printer's default font and takes kPrintFontName only if the printer lists it.
  // DoEvents runs once for each name checked.
  std::string fontName = shell_.PrinterFontName();
  for (const std::string& name : shell_.PrinterFontNames()) {
    const bool found = name == kPrintFontName;
    shell_.DoEvents();
    if (found) {
      fontName = name;
      break;
    }
  }
  const std::string header = ReportHeader(kMsgPrintTitle);
  KeptView kept(Rtb);
  Rtb.SetText(header + kept.Text());
  Rtb.SetSelStart(0);
  // The whole text is selected so that the font and size below apply to all of it.
  Rtb.SetSelLength(Rtb.Length());
  Rtb.FontName = fontName;
  Rtb.FontSize = kPrintFontSize;
  // A throwing print leaves this try and ends the method, so kept's destructor still restores the
  // view.
  try {
    PrintRichText(Rtb, kPrintMargin, kPrintMargin, kPrintMargin, kPrintMargin);
  } catch (const std::exception&) {
    // A failed print is not reported; the view is given back below.
  }
}

// Copies the box's text and font into a PrintJob and turns the inch margins into twips. It returns
// true once PrintDocument returns, and anything that call throws passes to the caller.
bool FrmMain::PrintRichText(const ListViewControl& box, float leftMargin, float topMargin,
                            float rightMargin, float bottomMargin) {
  PrintJob job;
  job.Text = box.Text();
  job.FontName = box.FontName;
  job.FontSize = box.FontSize;
  job.LeftMargin = InchToTwips(leftMargin);
  job.TopMargin = InchToTwips(topMargin);
  job.RightMargin = InchToTwips(rightMargin);
  job.BottomMargin = InchToTwips(bottomMargin);
  shell_.PrintDocument(job);
  return true;
}

}  // namespace mxv
