#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/local_date.h"

namespace mxv {

struct Control;
struct MenuItem;

enum class MsgIcon { kInformation, kError, kQuestion, kExclamation };
// A box's buttons; its default is the first, but for the ...Default... kinds:
// a question whose Yes or OK replaces or removes something defaults to the
// answer that keeps everything as it is, so that Enter never destroys.
enum class MsgButtons {
  kOk,
  kOkCancel,
  kYesNo,
  kYesNoCancel,
  kOkCancelDefaultCancel,
  kYesNoDefaultNo,
  kYesNoCancelDefaultNo
};
enum class MsgAnswer { kOk, kCancel, kYes, kNo };

// The buttons a box shows, whichever is its default.
constexpr MsgButtons ShownButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kOkCancelDefaultCancel:
      return MsgButtons::kOkCancel;
    case MsgButtons::kYesNoDefaultNo:
      return MsgButtons::kYesNo;
    case MsgButtons::kYesNoCancelDefaultNo:
      return MsgButtons::kYesNoCancel;
    default:
      return buttons;
  }
}

// Yes where the box has it, else OK: how a run without a user says yes.
constexpr MsgAnswer Affirmative(MsgButtons buttons) {
  const MsgButtons shown = ShownButtons(buttons);
  return shown == MsgButtons::kYesNo || shown == MsgButtons::kYesNoCancel ? MsgAnswer::kYes
                                                                          : MsgAnswer::kOk;
}

// The settings of the one common dialog; kept between commands.
struct DialogSettings {
  std::string Filter;  // "description|pattern|description|pattern"
  std::string DialogTitle;
  std::string InitDir;
  std::string FileName;  // suggested name in, chosen full path out
  bool CancelError = true;
  int Flags = 0;
  bool PrinterDefault = false;
};

// A document for the printer chosen in the last printer dialog: the text laid
// out page by page in one font, inside margins measured from the paper edges.
struct PrintJob {
  std::string Text;  // lines end in LF; CRs are dropped, as the view drops them
  std::string FontName;
  int FontSize = 10;                                                        // points
  double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;  // twips
};

// Everything a form needs from the outside world. Each face implements it; the
// form tests script it. Every member is pure, so a face or a decorator that
// forgets one does not build.
class Shell {
 public:
  virtual ~Shell() = default;

  virtual MsgAnswer MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                           MsgButtons buttons) = 0;
  // True when the user chose a file (settings.FileName then holds its path).
  virtual bool ShowOpen(DialogSettings& settings) = 0;
  virtual bool ShowSave(DialogSettings& settings) = 0;
  virtual bool ShowPrinter(DialogSettings& settings) = 0;

  // The fonts the chosen printer offers, and the one it prints in unless told.
  virtual std::vector<std::string> PrinterFontNames() = 0;
  virtual std::string PrinterFontName() = 0;
  // Prints on the printer chosen in the last printer dialog. Throws AppError.
  virtual void PrintDocument(const PrintJob& job) = 0;

  // Lets pending window events run.
  virtual void DoEvents() = 0;
  virtual void SetFocus(const Control& control) = 0;
  // Pops a context menu up at the mouse; a choice runs the entry's Click.
  virtual void PopupMenu(MenuItem& menu) = 0;

  // The help viewer: the table of contents or a topic page of a help file.
  virtual void ShowHelpContents(const std::string& helpFile) = 0;
  virtual void ShowHelpTopic(const std::string& helpFile, const std::string& topic) = 0;
  virtual void CloseAllHelp() = 0;
  virtual void ShowAbout() = 0;
  // The plan check beside the main window, not modal; asked again, it comes
  // to the front.
  virtual void ShowPlanCheck() = 0;
  // The programme search box beside the main window, not modal; asked again,
  // it comes to the front.
  virtual void ShowFindProgramme() = 0;
  // The dialog that makes a plan from wanted programmes and may apply it.
  virtual void ShowPlanFromProgrammes() = 0;
  // Starts a program file directly, never through a command shell; false when
  // it could not be started. A shell that cannot start programs says false.
  virtual bool StartProgram(const std::string& path) = 0;
  // What support needs to know, shown with a Copy button: programReport (the
  // program's own lines) followed by what the shell knows of the system.
  // moreProgram, when set, starts the system's own information program.
  virtual void ShowSystemInfo(const std::string& programReport,
                              const std::function<void()>& moreProgram) = 0;

  // Seconds since local midnight, with fractions.
  virtual double SecondsSinceMidnight() = 0;
  virtual CalendarDate Today() = 0;
  // Ends the process at once, without the closing events (Exit).
  virtual void EndProgram(int exitCode) = 0;
};

}  // namespace mxv
