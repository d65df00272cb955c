/*
 * Mirrors a form model in a Qt main window: one widget per model control, and menus built from the
 * form's menu items. Widget signals mostly go through Forward, which runs the form's handler as
 * one user event and shows any exception in a message box. After that, Sync copies the model back
 * to the widgets, keeping what it last applied so that unchanged properties are left alone.
 * FormShell stands between the form and the outer shell, so anything modal opens over a window
 * that has just been synced. A timer compares listings of the list folders and tells the form when
 * a file changes.
 */
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <exception>

#include "qt/dropped_file.h"
#include "qt/find_programme_dialog.h"
#include "qt/key_codes.h"
#include "qt/menu_look.h"
#include "qt/mirror_widgets.h"
#include "qt/plan_check_window.h"
#include "qt/plan_from_programmes_dialog.h"
#include "qt/toolkit_language.h"
#include "qt/window_font.h"

namespace mxv {
namespace {

// A twip is 1/1440 inch, so 1440 twips at 96 dpi is 96 pixels.
constexpr double kTwipsPerInch = 1440.0;

QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8); }

// Red sits in the low byte and blue in bits 16 to 23, so 0x0000FF gives pure red.
QColor FromBgr(BgrColor bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Removes every carriage return, so "a\r\nb" becomes "a\nb" and the widget shows a single line
// break.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A file is only read, never taken: a move would let the program it comes
// from delete it.
void AcceptCopyOfFile(QDropEvent* event) {
  // Accepts only when the data carries a file that DroppedFile recognises and the source offers
  // copying; the action is then set to copy even if the source proposed a move.
  if (DroppedFile(event->mimeData()) && (event->possibleActions() & Qt::CopyAction)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace

// What the form asks of the outside world: the window's own part (focus,
// showing the current state before anything modal) here, the rest from the
// given shell.
class MainWindow::FormShell : public Shell {
 public:
  // window_ is the window that owns this shell; outer_ is the shell that was passed to the
  // MainWindow constructor.
  FormShell(MainWindow& window, Shell& outer) : window_(window), outer_(outer) {}

  MsgAnswer MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override {
    // Each modal call syncs first, so the box opens over the window as the model stands now.
    window_.Sync();
    return outer_.MsgBox(text, caption, icon, buttons);
  }
  bool ShowOpen(DialogSettings& settings) override {
    window_.Sync();
    return outer_.ShowOpen(settings);
  }
  bool ShowSave(DialogSettings& settings) override {
    window_.Sync();
    return outer_.ShowSave(settings);
  }
  bool ShowPrinter(DialogSettings& settings) override {
    window_.Sync();
    return outer_.ShowPrinter(settings);
  }
  std::vector<std::string> PrinterFontNames() override { return outer_.PrinterFontNames(); }
  std::string PrinterFontName() override { return outer_.PrinterFontName(); }
  void PrintDocument(const PrintJob& job) override { outer_.PrintDocument(job); }
  void DoEvents() override {
    window_.Sync();
    outer_.DoEvents();
  }
  void SetFocus(const Control& control) override {
    window_.Sync();  // the control may have just been made visible
    if (QWidget* widget = window_.WidgetFor(control)) widget->setFocus(Qt::OtherFocusReason);
    outer_.SetFocus(control);
  }
  void PopupMenu(MenuItem& menu) override {
    // Syncs once more after the menu closes, because a picked item may have changed the model.
    window_.Sync();
    outer_.PopupMenu(menu);
    window_.Sync();
  }
  // Help, printing, clock and date calls change no window state, so they pass straight through
  // without a Sync.
  void ShowHelpContents(const std::string& helpFile) override { outer_.ShowHelpContents(helpFile); }
  void ShowHelpTopic(const std::string& helpFile, const std::string& topic) override {
    outer_.ShowHelpTopic(helpFile, topic);
  }
  void CloseAllHelp() override { outer_.CloseAllHelp(); }
  void ShowAbout() override {
    window_.Sync();
    outer_.ShowAbout();
  }
  void ShowSystemInfo(const std::string& report, const std::function<void()>& more) override {
    outer_.ShowSystemInfo(report, more);
  }
  void ShowPlanCheck() override {
    window_.Sync();
    outer_.ShowPlanCheck();
  }
  void ShowFindProgramme() override {
    window_.Sync();
    outer_.ShowFindProgramme();
  }
  void ShowPlanFromProgrammes() override {
    window_.Sync();
    outer_.ShowPlanFromProgrammes();
  }
  bool StartProgram(const std::string& path) override { return outer_.StartProgram(path); }
  double SecondsSinceMidnight() override { return outer_.SecondsSinceMidnight(); }
  CalendarDate Today() override { return outer_.Today(); }
  void EndProgram(int exitCode) override {
    // Set before the outer shell ends the program. This stops closeEvent from running the unload
    // handlers a second time, and it makes Load report failure.
    window_.ended_ = true;
    outer_.EndProgram(exitCode);
  }

 private:
  MainWindow& window_;
  Shell& outer_;
};

// The form gets the FormShell rather than the outer shell, so every modal call it makes syncs this
// window first.
MainWindow::MainWindow(Shell& shell, SettingsStore& settings, FormOptions options, QWidget* parent)
    : QMainWindow(parent),
      formShell_(std::make_unique<FormShell>(*this, shell)),
      form_(*formShell_, settings, std::move(options)) {
  // Font preparation starts here. BuildWidgets calls WaitForFonts just before the first widget
  // that lays out text.
  PrepareFontDatabase();
  // Message boxes and menus are windows of their own and take the
  // application's font, menus the one it keeps for them; the controls take
  // the window's. Menus size themselves to their texts: no narrow font.
  if (QApplication::font() != WindowFont()) QApplication::setFont(WindowFont());
  setFont(WindowFont());
  QApplication::setFont(MenuFont(), "QMenu");
  // The menu bar lays out no text yet but loads Qt's image plugins: done
  // while the fonts are still being prepared on their own thread.
  menuBar()->setFont(MenuFont());
  BuildWidgets();
  ConnectEvents();
  // The controls take no drops, so a file dropped on any of them comes here.
  setAcceptDrops(true);
  // The model's window size is in twips; PixelsX and PixelsY convert it at the window's logical
  // DPI.
  resize(PixelsX(form_.WindowWidth), PixelsY(form_.WindowHeight));
  // This first Sync puts every widget at the model's initial geometry, text and state.
  Sync();
}

MainWindow::~MainWindow() {
  // The widgets go while the form they forward to is still alive.
  tmr_.stop();
  // The window owns the three dialogs it was given and deletes them before its own members go.
  delete planCheck_;
  delete findProgramme_;
  delete planFromProgrammes_;
  delete client_;
  // Pops the override cursor that SyncWindow pushed, so it does not outlive the window.
  if (appliedPointer_ != MousePointer::kDefault) QApplication::restoreOverrideCursor();
  // The menus outlive this object's members; they must not keep its style.
  if (menuStyle_) {
    menuBar()->setStyle(nullptr);
    for (const auto& mirror : menus_) mirror->Menu->setStyle(nullptr);
  }
}

// Each widget is recorded in widgets_ under its model control, which lets WidgetFor, ListFor and
// FormShell::SetFocus go from model to widget. Controls on the frame take frSettings_ as their
// parent, so they move and hide with it.
void MainWindow::BuildWidgets() {
  client_ = new ClientArea(this);
  setCentralWidget(client_);
  client_->setAutoFillBackground(true);

  pic_ = new PictureArea(client_);
  widgets_[&form_.Pic] = pic_;

  const auto label = [this](Label& model, QWidget* parent) {
    auto* widget = new QLabel(parent);
    widget->setWordWrap(true);
    // Labels keep to the top and wrap long captions; Centered only chooses the horizontal
    // alignment.
    widget->setAlignment((model.Centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    widgets_[&model] = widget;
    return widget;
  };
  const auto list = [this](ComboBox& model, QWidget* parent) {
    auto* widget = new DropDownList(parent);
    widgets_[&model] = widget;
    return widget;
  };
  const auto button = [this](Button& model, QWidget* parent) {
    auto* widget = new CommandButton(parent);
    widgets_[&model] = widget;
    return widget;
  };

  // Each of the kLnbCount rows has a satellite label and list and a band label and list, all
  // placed on the picture area.
  for (int i = 0; i < kLnbCount; ++i) {
    lblSAT_[i] = label(form_.lblSAT[i], pic_);
    cbxSat_[i] = list(form_.cbxSat[i], pic_);
    lblSatBd_[i] = label(form_.lblSatBd[i], pic_);
    cbxSatBd_[i] = list(form_.cbxSatBd[i], pic_);
  }

  frSettings_ = new SettingsFrame(pic_);
  // The frame fills its background, so the Window colour that SyncControl sets on its palette
  // shows.
  frSettings_->setAutoFillBackground(true);
  widgets_[&form_.frSettings] = frSettings_;
  lblUTp_ = label(form_.lblUTp, frSettings_);
  cbxUCh_ = list(form_.cbxUCh, frSettings_);
  lblLnbSel_ = label(form_.lblLnbSel, frSettings_);
  cbxLnbSel_ = list(form_.cbxLnbSel, frSettings_);
  lblInFreq_ = label(form_.lblInFreq, frSettings_);
  cbxInFreq_ = list(form_.cbxInFreq, frSettings_);
  // Nothing above lays out text; the entry box does at once.
  WaitForFonts();
  txtInFreq_ = new FreeEntryBox(frSettings_);
  widgets_[&form_.txtInFreq] = txtInFreq_;
  cmdAdd_ = button(form_.cmdAdd, frSettings_);
  cmdRemove_ = button(form_.cmdRemove, frSettings_);
  cmdCreate_ = button(form_.cmdCreate, frSettings_);

  rtb_ = new ListViewWidget(pic_);
  // ListFont stays in place because SyncControl sets a font only when the model names one.
  rtb_->setFont(ListFont());
  widgets_[&form_.RtbGeometry] = rtb_;

  // Created last so it lies above the picture area.
  txtPrgInf_ = new QPlainTextEdit(client_);
  // Display only: the panel takes no input and no focus, so the keyboard stays with the other
  // controls.
  txtPrgInf_->setReadOnly(true);
  txtPrgInf_->setFocusPolicy(Qt::NoFocus);
  widgets_[&form_.txtPrgInf] = txtPrgInf_;
}

// Most signals go through Forward, so each becomes one user event followed by a Sync. A few update
// model state directly without running a handler.
void MainWindow::ConnectEvents() {
  connect(client_, &ClientArea::Resized, this, [this] { ApplyWindowSize(); });

  // Bound at window level, so F10 works whichever control has the focus.
  auto* menuKey = new QAction(this);
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  addAction(menuKey);
  connect(menuKey, &QAction::triggered, this, [this] { EnterMenuBar(); });

  const auto onPick = [this](DropDownList* widget, ComboBox& model) {
    // activated fires only for the user's own picks. The programmatic changes in SyncList are also
    // made under a QSignalBlocker, so only user choices reach SetListIndex.
    connect(widget, &QComboBox::activated, this,
            [this, &model](int index) { Forward([&model, index] { model.SetListIndex(index); }); });
  };
  for (int i = 0; i < kLnbCount; ++i) {
    onPick(cbxSat_[i], form_.cbxSat[i]);
    onPick(cbxSatBd_[i], form_.cbxSatBd[i]);
  }
  connect(cbxUCh_, &QComboBox::activated, this,
          [this](int index) { Forward([this, index] { form_.SelectOutputChannel(index); }); });
  onPick(cbxLnbSel_, form_.cbxLnbSel);
  onPick(cbxInFreq_, form_.cbxInFreq);
  connect(cbxInFreq_, &DropDownList::FocusChanged, this, [this](bool gained) {
    Forward([this, gained] {
      if (gained) {
        form_.cbxInFreq_GotFocus();
      } else {
        form_.cbxInFreq_LostFocus();
      }
    });
  });
  // Not forwarded: only the state used by the info panel changes, with no handler, undo step or
  // Sync. Closing the list resets Highlighted to -1.
  connect(cbxInFreq_, &DropDownList::PopupChanged, this, [this](bool open) {
    form_.cbxInFreq.DroppedDown = open;
    form_.cbxInFreq.Highlighted = open ? cbxInFreq_->currentIndex() : -1;
  });
  // The entry under the mouse or the keyboard highlight, for the info panel.
  connect(cbxInFreq_, &QComboBox::highlighted, this,
          [this](int index) { form_.cbxInFreq.Highlighted = index; });

  connect(txtInFreq_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.txtInFreq.Caption = text.toUtf8().toStdString(); });
  connect(txtInFreq_, &FreeEntryBox::GotFocus, this, [this] {
    Forward([this] { form_.txtInFreq_GotFocus(); });
    // After the form's handler, the selection it left in the model is applied to the entry box.
    SyncFreeEntrySelection();
  });
  connect(txtInFreq_, &QLineEdit::returnPressed, this, [this] {
    Forward([this] {
      // Enter reaches the form as a KeyPress of kAsciiReturn. The handler takes it by reference,
      // so it needs a variable.
      int keyAscii = kAsciiReturn;
      form_.txtInFreq_KeyPress(keyAscii);
    });
    SyncFreeEntrySelection();
  });

  connect(cmdAdd_, &QPushButton::clicked, this,
          [this] { Forward([this] { form_.cmdAdd_Click(); }); });
  connect(cmdRemove_, &QPushButton::clicked, this,
          [this] { Forward([this] { form_.cmdRemove_Click(); }); });
  connect(cmdCreate_, &QPushButton::clicked, this,
          [this] { Forward([this] { form_.cmdCreate_Click(); }); });
  connect(cmdCreate_, &CommandButton::MouseDown, this,
          [this](int b) { Forward([this, b] { form_.cmdCreate_MouseDown(b); }); });
  connect(pic_, &PictureArea::MouseDown, this,
          [this](int b) { Forward([this, b] { form_.Pic_MouseDown(b); }); });
  connect(frSettings_, &SettingsFrame::MouseDown, this,
          [this](int b) { Forward([this, b] { form_.frSettings_MouseDown(b); }); });
  connect(pic_, &PictureArea::KeyDown, this, [this](QKeyEvent* event) {
    int keyCode = VirtualKeyCode(event->key());
    const int shift = ShiftState(event->modifiers());
    // Keys without a code are dropped here. The [&] capture is valid because Forward runs the
    // handler before returning.
    if (keyCode != kKeyNone) Forward([&] { form_.Pic_KeyDown(keyCode, shift); });
  });

  // Directly: the form changes the codes in place.
  connect(
      rtb_, &ListViewWidget::KeyDown, this,
      [this](int& keyCode, int shift) { Forward([&] { form_.Rtb_KeyDown(keyCode, shift); }); },
      Qt::DirectConnection);
  connect(
      rtb_, &ListViewWidget::KeyPress, this,
      [this](int& keyAscii) { Forward([&] { form_.Rtb_KeyPress(keyAscii); }); },
      Qt::DirectConnection);
  // A caret move only copies the selection into the model; no handler runs and there is no Sync.
  connect(rtb_, &ListViewWidget::CaretMoved, this, [this] { SelectionFromWidget(); });
  connect(rtb_, &ListViewWidget::LeftClick, this, [this] {
    // The selection is copied first, so Rtb_Click sees the clicked position.
    SelectionFromWidget();
    Forward([this] { form_.Rtb_Click(); });
  });
  connect(rtb_, &ListViewWidget::RightPress, this, [this](int widgetPosition) {
    Forward([this, widgetPosition] {
      // The widget's position counts text without '\r'. rtbPositions_ turns it into the model's
      // byte offset before the right-button handler runs.
      form_.Rtb.SetSelStart(rtbPositions_.ToModel(widgetPosition));
      form_.Rtb_MouseDown(kRightButton);
    });
  });

  // tmr_ stands for the form's timer; Sync sets its interval and whether it runs from form_.Tmr.
  connect(&tmr_, &QTimer::timeout, this, [this] { Forward([this] { form_.Tmr_Timer(); }); });
}

template <class Handler>
void MainWindow::Forward(Handler&& handler) {
  // Sync follows in every case, including after an error, so the widgets show whatever state the
  // model was left in.
  try {
    // Every user event is one step of Undo when it changes the plan.
    form_.RunUserEvent(handler);
  } catch (const std::exception& e) {
    // The message goes through formShell_, so the window syncs before the box opens.
    formShell_->MsgBox(std::string("Systemerror:  ") + e.what(), kAppTitle, MsgIcon::kError,
                       MsgButtons::kOk);
  } catch (...) {
    formShell_->MsgBox("Systemerror:  unknown error", kAppTitle, MsgIcon::kError, MsgButtons::kOk);
  }
  Sync();
}

// A non-template way into Forward for callers that hold a std::function.
void MainWindow::RunFormEvent(const std::function<void()>& handler) { Forward(handler); }

// Ownership passes to the window: the destructor deletes it, and each Sync pass calls its Follow.
void MainWindow::SetPlanCheck(PlanCheckWindow* window) { planCheck_ = window; }

void MainWindow::SetFindProgramme(FindProgrammeDialog* dialog) { findProgramme_ = dialog; }

void MainWindow::SetPlanFromProgrammes(PlanFromProgrammesDialog* dialog) {
  planFromProgrammes_ = dialog;
}

bool MainWindow::Load() {
  bool loaded = false;
  // Form_Load runs as a user event. Its result is kept even if it throws, in which case it stays
  // false.
  Forward([&] { loaded = form_.Form_Load(); });
  form_.ForgetEdits();  // the plan the program starts with is no change
  if (loaded && !ended_) WatchLists();
  // False when loading failed or the form ended the program during the load; list watching then
  // never starts.
  return loaded && !ended_;
}

// The lists' folders are looked at every moment rather than watched: a
// listing costs little, a folder that is not there yet (the user's, before the
// first import) needs no watching of its parents, and the system's change
// notices differ from platform to platform. The lists are read again only when
// a file came, went or changed.
void MainWindow::WatchLists() {
  // The guard keeps a second call from adding another timeout connection.
  if (listsTimer_.isActive()) return;
  // The first signature is taken now, so the first tick compares against the folders as they stood
  // at load.
  listsSeen_ = ListsSignature();
  listsTimer_.setInterval(1500);
  connect(&listsTimer_, &QTimer::timeout, this, [this] {
    // Never within another event or under a modal dialog, whose plan would go
    // stale: the next look finds the change still there.
    if (form_.InUserEvent() || QApplication::activeModalWidget() != nullptr) return;
    QString now = ListsSignature();
    if (now == listsSeen_) return;
    listsSeen_ = std::move(now);
    Forward([this] { form_.ListsChanged(); });
  });
  listsTimer_.start();
}

// Concatenates the name, size and change time of each file in the bundled folder and then the user
// folder, sorted by name. Adding, removing, resizing or touching any file changes the string. A
// missing folder contributes only its '\f' separator, so a file moving from one folder to the
// other still changes the result.
QString MainWindow::ListsSignature() const {
  QString signature;
  for (const std::string& folder : {form_.Lists().Bundled, form_.Lists().User}) {
    if (!folder.empty()) {
      const QFileInfoList entries =
          QDir(QString::fromUtf8(folder)).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
      for (const QFileInfo& entry : entries) {
        signature += entry.fileName() + QLatin1Char('\t') + QString::number(entry.size()) +
                     QLatin1Char('\t') + QString::number(entry.lastModified().toMSecsSinceEpoch()) +
                     QLatin1Char('\n');
      }
    }
    signature += QLatin1Char('\f');  // the folders apart
  }
  return signature;
}

void MainWindow::OpenFile(const std::string& path) {
  Forward([&] {
    // IsProjectPath chooses between loading a project and loading a device file; either way the
    // load is one user event.
    if (IsProjectPath(path)) {
      form_.OpenProjectFile(path);
    } else {
      form_.OpenDeviceFile(path);
    }
  });
}

// ---- twips and pixels ----

int MainWindow::PixelsX(int twips) const {
  // lround rounds halves away from zero. At 96 dpi, 100 twips is 6.67, which rounds to 7 pixels.
  // TwipsX turns 7 pixels back into 105 twips, so a round trip need not give the starting value.
  return static_cast<int>(std::lround(twips * logicalDpiX() / kTwipsPerInch));
}
int MainWindow::PixelsY(int twips) const {
  return static_cast<int>(std::lround(twips * logicalDpiY() / kTwipsPerInch));
}
int MainWindow::TwipsX(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / logicalDpiX()));
}
int MainWindow::TwipsY(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / logicalDpiY()));
}

// ---- window events ----

// The form measures the outer window; the menu bar and borders are its frame.
void MainWindow::ApplyWindowSize() {
  const QSize minimum = MinimumSize();
  // Recomputed on every resize, because the DPI and the frame's size can change.
  if (minimumSize() != minimum) setMinimumSize(minimum);

  const QSize outer = frameGeometry().size();
  const QSize inner = client_->size();
  Forward([&] {
    form_.Minimized = isMinimized();
    // The frame is the outer size minus the client area: menu bar, borders and title.
    form_.SetFrameSize(TwipsX(outer.width() - inner.width()),
                       TwipsY(outer.height() - inner.height()));
    form_.SetWindowSize(TwipsX(outer.width()), TwipsY(outer.height()));
  });
  if (isMinimized()) return;
  // The form may raise WindowWidth or WindowHeight in SetWindowSize. The window then grows by the
  // difference but is never shrunk here: if the form wants 600 px and the outer width is 580, it
  // grows by 20.
  const int growWidth = std::max(0, PixelsX(form_.WindowWidth) - outer.width());
  const int growHeight = std::max(0, PixelsY(form_.WindowHeight) - outer.height());
  if (growWidth > 0 || growHeight > 0) resize(width() + growWidth, height() + growHeight);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  form_.Minimized = isMinimized();
  // The resize handling is skipped while minimized, and running it again on restore catches up on
  // anything missed.
  if (!isMinimized()) ApplyWindowSize();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  int keyCode = VirtualKeyCode(event->key());
  // Keys without a code go to QMainWindow's default handling. Any other key goes to Form_KeyDown
  // and is accepted.
  if (keyCode == kKeyNone) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  const int shift = ShiftState(event->modifiers());
  Forward([&] { form_.Form_KeyDown(keyCode, shift); });
  event->accept();
}

// F10 leads into the menu bar as on Windows: the first menu highlighted, the
// keys in the bar, nothing open; F10 again leads back. Qt does this on a tap
// of Alt, which the bar watches for on its way to the focused control: F10
// taps Alt there.
void MainWindow::EnterMenuBar() {
  QMenuBar* bar = menuBar();
  // Read before the synthetic tap. If the bar was already active, the tap leaves it and nothing
  // more is done.
  const bool inBar = bar->activeAction() != nullptr;
  QWidget* focus = QApplication::focusWidget();
  // The Alt tap goes to the focused control when it belongs to this window, otherwise to the
  // window itself.
  QWidget* target = focus != nullptr && focus->window() == this ? focus : this;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
  // Returns if the bar was active before the tap, or the tap made it active.
  if (inBar || bar->activeAction() != nullptr) return;
  // A style without keyboard navigation of the bar: the first menu opens.
  for (QAction* action : bar->actions()) {
    if (action->isVisible() && action->isEnabled()) {
      bar->setActiveAction(action);
      return;
    }
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Once the form has ended the program, the close is accepted without asking again.
  if (!ended_) {
    bool cancel = false;
    Forward([this, &cancel] { form_.Form_QueryUnload(cancel); });
    if (cancel) {
      event->ignore();
      return;
    }
    Forward([this] { form_.Form_Terminate(); });
    // EndProgram through formShell_ sets ended_ before the outer shell ends the program.
    formShell_->EndProgram(0);
  }
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptCopyOfFile(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptCopyOfFile(event); }

// Accepted by the same copy-only rule as the drag.
void MainWindow::dropEvent(QDropEvent* event) {
  AcceptCopyOfFile(event);
  if (!event->isAccepted()) return;
  // Opened once the drop is over, so that the program the file came from
  // does not wait for the questions and messages of the load.
  QMetaObject::invokeMethod(
      this, [this, path = *DroppedFile(event->mimeData())] { OpenFile(path); },
      Qt::QueuedConnection);
}

// ---- lookups ----

QWidget* MainWindow::WidgetFor(const Control& control) const {
  const auto it = widgets_.find(&control);
  // nullptr for a control that BuildWidgets never registered.
  return it == widgets_.end() ? nullptr : it->second;
}

DropDownList* MainWindow::ListFor(const ComboBox& list) const {
  // The static_cast holds because BuildWidgets registers each ComboBox with a DropDownList.
  return static_cast<DropDownList*>(WidgetFor(list));
}

QAction* MainWindow::ActionFor(const MenuItem& item) const {
  const auto it = actions_.find(&item);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- mirroring ----

void MainWindow::Sync() {
  // A widget change can raise an event whose handler syncs again; that one
  // only asks for another pass.
  if (syncing_) {
    syncAgain_ = true;
    return;
  }
  syncing_ = true;
  // At most three passes. A pass repeats only when a nested Sync asked for one during it, and a
  // request made in the third pass is not honoured.
  for (int pass = 0; pass < 3; ++pass) {
    syncAgain_ = false;
    SyncWindow();
    pic_->SetPicture(ToQt(form_.Pic.PicturePath));
    SyncControl(form_.Pic, pic_, false);
    SyncControl(form_.frSettings, frSettings_, true);
    if (const QString title = ToQt(form_.frSettings.Caption); frSettings_->title() != title)
      frSettings_->setTitle(title);
    for (int i = 0; i < kLnbCount; ++i) {
      SyncLabel(form_.lblSAT[i], lblSAT_[i]);
      SyncLabel(form_.lblSatBd[i], lblSatBd_[i]);
      SyncList(form_.cbxSat[i], cbxSat_[i]);
      SyncList(form_.cbxSatBd[i], cbxSatBd_[i]);
    }
    SyncLabel(form_.lblUTp, lblUTp_);
    SyncLabel(form_.lblLnbSel, lblLnbSel_);
    SyncLabel(form_.lblInFreq, lblInFreq_);
    SyncList(form_.cbxUCh, cbxUCh_);
    SyncList(form_.cbxLnbSel, cbxLnbSel_);
    SyncList(form_.cbxInFreq, cbxInFreq_);
    SyncControl(form_.txtInFreq, txtInFreq_, false);
    if (const QString text = ToQt(form_.txtInFreq.Caption); txtInFreq_->text() != text)
      txtInFreq_->setText(text);
    SyncButton(form_.cmdAdd, cmdAdd_);
    SyncButton(form_.cmdRemove, cmdRemove_);
    SyncButton(form_.cmdCreate, cmdCreate_);
    SyncControl(form_.RtbGeometry, rtb_, false);
    SyncListView();
    SyncInfoPanel();
    // Changed only when different, so a running timer is not restarted on every pass.
    if (tmr_.interval() != form_.Tmr.Interval) tmr_.setInterval(form_.Tmr.Interval);
    if (tmr_.isActive() != form_.Tmr.Enabled) {
      if (form_.Tmr.Enabled) {
        tmr_.start();
      } else {
        tmr_.stop();
      }
    }
    SyncMenus();
    // After the main window is synced, the dialogs update themselves from the model.
    if (planCheck_) planCheck_->Follow();
    if (findProgramme_) findProgramme_->Follow();
    if (planFromProgrammes_) planFromProgrammes_->Follow();
    if (!syncAgain_) break;
  }
  syncing_ = false;
}

void MainWindow::SyncWindow() {
  ApplyToolkitLanguage(form_.State().CurrentLanguage);
  // Each window property is compared with the value last applied and set only when the model
  // changed.
  if (const std::string title = form_.WindowTitle(); appliedCaption_ != title) {
    appliedCaption_ = title;
    setWindowTitle(ToQt(title));
  }
  if (appliedIcon_ != form_.IconPath) {
    appliedIcon_ = form_.IconPath;
    const QIcon icon = form_.IconPath.empty() ? QIcon() : QIcon(ToQt(form_.IconPath));
    setWindowIcon(icon);
    // The program's other windows (help, about, messages) show it too.
    QApplication::setWindowIcon(icon);
  }
  // backColorApplied_ forces the first application whatever the cached colour holds.
  if (!backColorApplied_ || appliedBackColor_ != form_.BackColor) {
    backColorApplied_ = true;
    appliedBackColor_ = form_.BackColor;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, FromBgr(form_.BackColor));
    client_->setPalette(palette);
  }
  if (appliedPointer_ != form_.Pointer) {
    // The previous override is popped before a new one is pushed, so this window keeps at most one
    // on Qt's cursor stack. Hourglass gives WaitCursor; any other non-default pointer gives
    // BusyCursor.
    if (appliedPointer_ != MousePointer::kDefault) QApplication::restoreOverrideCursor();
    if (form_.Pointer != MousePointer::kDefault) {
      QApplication::setOverrideCursor(form_.Pointer == MousePointer::kHourglass ? Qt::WaitCursor
                                                                                : Qt::BusyCursor);
    }
    appliedPointer_ = form_.Pointer;
  }
}

void MainWindow::SyncControl(const Control& model, QWidget* widget, bool textColor) {
  const QRect geometry(PixelsX(model.Left), PixelsY(model.Top), PixelsX(model.Width),
                       PixelsY(model.Height));
  if (widget->geometry() != geometry) widget->setGeometry(geometry);
  // isHidden equal to Visible means the widget and the model disagree.
  if (widget->isHidden() == model.Visible) {
    widget->setVisible(model.Visible);
    if (model.Visible) widget->raise();  // e.g. the info panel above the picture
  }
  // WA_Disabled is the widget's own setting, not one inherited from a disabled parent, so the
  // comparison settles after one call.
  if (widget->testAttribute(Qt::WA_Disabled) == model.Enabled) widget->setEnabled(model.Enabled);

  // applied_ keeps, for each widget, a Control holding what was last set. fresh marks the widget's
  // first sync and forces tooltip, font and colours to be applied once.
  auto [it, fresh] = applied_.try_emplace(widget);
  Control& last = it->second;
  if (fresh || last.ToolTip != model.ToolTip) {
    widget->setToolTip(ToQt(model.ToolTip));
    last.ToolTip = model.ToolTip;
  }
  // An empty FontName leaves the widget's font alone, which is how rtb_ keeps its ListFont.
  if (!model.FontName.empty() &&
      (fresh || last.FontName != model.FontName || last.FontSize != model.FontSize)) {
    widget->setFont(ControlFont(model.FontName, model.FontSize));
    last.FontName = model.FontName;
    last.FontSize = model.FontSize;
  }
  const bool backChanged =
      model.HasBackColor && (fresh || !last.HasBackColor || last.BackColor != model.BackColor);
  // Only labels and the frame pass textColor; every other widget keeps its palette's text colour.
  const bool foreChanged = textColor && (fresh || last.ForeColor != model.ForeColor);
  if (backChanged || foreChanged) {
    QPalette palette = widget->palette();
    if (model.HasBackColor) {
      palette.setColor(QPalette::Window, FromBgr(model.BackColor));
      // Window colours plain widgets and Base colours entry and list fields, so both take the back
      // colour.
      palette.setColor(QPalette::Base, FromBgr(model.BackColor));
    }
    if (textColor) palette.setColor(QPalette::WindowText, FromBgr(model.ForeColor));
    widget->setPalette(palette);
    last.HasBackColor = model.HasBackColor;
    last.BackColor = model.BackColor;
    last.ForeColor = model.ForeColor;
  }
}

void MainWindow::SyncLabel(const Label& model, QLabel* widget) {
  SyncControl(model, widget, true);
  Control& last = applied_[widget];
  // The emptiness check also sets the text when the cache already equals the caption but the
  // widget shows nothing.
  if (last.Caption != model.Caption || widget->text().isEmpty() != model.Caption.empty()) {
    widget->setText(ToQt(model.Caption));
    last.Caption = model.Caption;
  }
}

void MainWindow::SyncButton(const Button& model, CommandButton* widget) {
  SyncControl(model, widget, false);
  Control& last = applied_[widget];
  // Skipped when the caption and the pixel width are unchanged and the button already shows text.
  if (last.Caption == model.Caption && last.Width == widget->width() && !widget->text().isEmpty()) {
    return;
  }
  QString caption = ToQt(model.Caption);
  // The graphical button shows its caption on as many lines as it needs.
  if (model.Graphical) {
    // A word wider than the button shrinks the font until every line fits.
    QFont font = widget->font();
    // Each wrap starts from the window's font size, so a widened button can get its larger font
    // back.
    font.setPointSizeF(this->font().pointSizeF());
    QString wrapped = WrapCaption(caption, QFontMetrics(font), widget->width() - 8);
    auto widest = [](const QString& text, const QFontMetrics& m) {
      int w = 0;
      for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, m.horizontalAdvance(line));
      return w;
    };
    // Steps down 0.5 pt until the widest line fits within 8 px less than the width, stopping at 6
    // pt. From 8 pt it tries 7.5, 7, 6.5 and 6, and stops there even if a line is still too wide.
    while (widest(wrapped, QFontMetrics(font)) > widget->width() - 8 && font.pointSizeF() > 6) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
      wrapped = WrapCaption(caption, QFontMetrics(font), widget->width() - 8);
    }
    widget->setFont(font);
    caption = wrapped;
  }
  widget->setText(caption);
  last.Caption = model.Caption;
  last.Width = widget->width();  // pixels: the wrap depends on it
}

void MainWindow::SyncList(const ComboBox& model, DropDownList* widget) {
  SyncControl(model, widget, false);
  // listItems_ caches the items last put in each widget; the list is rebuilt only when the model's
  // items differ.
  std::vector<std::string>& shown = listItems_[widget];
  if (shown != model.Items()) {
    // Blocked so that clearing and refilling emit no signals back into the handlers connected in
    // ConnectEvents.
    const QSignalBlocker blocker(widget);
    widget->clear();
    for (const std::string& item : model.Items()) widget->addItem(ToQt(item));
    shown = model.Items();
  }
  if (widget->currentIndex() != model.ListIndex()) {
    const QSignalBlocker blocker(widget);
    widget->setCurrentIndex(model.ListIndex());
  }
}

void MainWindow::SyncFreeEntrySelection() {
  const std::string& text = form_.txtInFreq.Caption;
  // The start is clamped into [0, size] and the end into [start, size], so a selection out of
  // range cannot reach the widget.
  const int start = std::clamp(form_.txtInFreq.SelStart, 0, static_cast<int>(text.size()));
  const int end = std::clamp(form_.txtInFreq.SelStart + form_.txtInFreq.SelLength, start,
                             static_cast<int>(text.size()));
  // The model counts bytes of UTF-8, the widget characters.
  const auto from = static_cast<int>(ToQt(text.substr(0, start)).size());
  const auto length = static_cast<int>(ToQt(text.substr(start, end - start)).size());
  txtInFreq_->setSelection(from, length);
}

void MainWindow::SyncInfoPanel() {
  SyncControl(form_.txtPrgInf, txtPrgInf_, false);
  Control& last = applied_[txtPrgInf_];
  // The cache holds the raw caption, including '\r'; only the widget gets the stripped text.
  if (last.Caption != form_.txtPrgInf.Caption) {
    txtPrgInf_->setPlainText(ToQt(WithoutCr(form_.txtPrgInf.Caption)));
    last.Caption = form_.txtPrgInf.Caption;
  }
}

void MainWindow::SyncListView() {
  const ListViewControl& model = form_.Rtb;
  // An unchanged revision skips everything, including the selection.
  if (model.Revision() == rtbRevision_) return;
  rtbRevision_ = model.Revision();
  // The text is reloaded only when the bytes differ; otherwise only the selection is moved. The
  // position map is rebuilt from the same bytes so that offsets match the new text.
  if (model.Bytes() != rtbBytes_) {
    rtbBytes_ = model.Bytes();
    rtbPositions_ = CrPositionMap(rtbBytes_);
    rtb_->setPlainText(ToQt(WithoutCr(model.Text())));
  }
  const int start = rtbPositions_.ToWidget(model.SelStart());
  const int end = rtbPositions_.ToWidget(model.SelStart() + model.SelLength());
  QTextCursor cursor = rtb_->textCursor();
  if (cursor.selectionStart() != start || cursor.selectionEnd() != end) {
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    rtb_->setTextCursor(cursor);
    // Scrolls only when the selection moved, so the user's own scrolling is kept otherwise.
    rtb_->ensureCursorVisible();
  }
}

void MainWindow::SelectionFromWidget() {
  SyncListView();  // positions must refer to the text the widget shows
  const QTextCursor cursor = rtb_->textCursor();
  const int start = rtbPositions_.ToModel(cursor.selectionStart());
  const int end = rtbPositions_.ToModel(cursor.selectionEnd());
  // Written only when the selection differs, so an unchanged caret leaves the model alone.
  if (form_.Rtb.SelStart() == start && form_.Rtb.SelLength() == end - start) return;
  form_.Rtb.SetSelStart(start);
  form_.Rtb.SetSelLength(end - start);
}

QSize MainWindow::MinimumSize() const {
  const QSize decoration = frameGeometry().size() - size();
  // ceil keeps the window at or above the minimum in twips. The frame is subtracted because
  // setMinimumSize measures without it: 1440 twips at 96 dpi is 96 px, and with 16 px of frame
  // that leaves 80.
  return QSize(static_cast<int>(std::ceil(kMinWindowWidth * logicalDpiX() / kTwipsPerInch)),
               static_cast<int>(std::ceil(kMinWindowHeight * logicalDpiY() / kTwipsPerInch))) -
         decoration;
}

QRect MainWindow::InputAreaOnScreen() const {
  // The frame's rectangle in screen coordinates.
  return QRect(frSettings_->mapToGlobal(QPoint(0, 0)), frSettings_->size());
}

// ---- menus ----

void MainWindow::SyncMenus() {
  // Only visible top-level items get a bar menu. The bar is rebuilt when that list changes, and
  // each menu is rebuilt when its children change.
  std::vector<MenuItem*> shown;
  for (MenuItem* item : form_.MenuBar()) {
    if (item->Visible) shown.push_back(item);
  }
  if (shown != barItems_) RebuildMenuBar(shown);
  // An index loop, because RebuildMenu appends sub-menu mirrors to menus_. The loop then reaches
  // those mirrors, and their empty Children make each one build in turn.
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    MenuMirror& mirror = *menus_[i];
    if (mirror.Children != mirror.Item->Children) RebuildMenu(mirror);
  }
  for (const auto& [item, action] : actions_) MirrorMenuItem(*item, *action);
  for (const auto& mirror : menus_) {
    if (mirror->MoreKeys == nullptr) continue;
    QList<QKeySequence> keys;
    // The first access key is the one the caption shows. Each later key becomes Alt+key, so
    // AccessKeys "DF" adds only Alt+F.
    for (const QChar key : QString::fromUtf8(mirror->Item->AccessKeys).mid(1))
      keys.push_back(QKeySequence(QStringLiteral("Alt+") + key));
    if (mirror->MoreKeys->shortcuts() != keys) mirror->MoreKeys->setShortcuts(keys);
  }
  SyncMenuLook();
}

// Once the form has made its menu pictures, the menu bar's menus (never the
// hidden pop-up menus) take the picture style; a remake takes the new texts.
void MainWindow::SyncMenuLook() {
  const MenuLook& look = form_.Menus;
  // Nothing happens until the form has made its pictures.
  if (!look.Pictures) return;
  const int extraWidth = PixelsX(look.ExtraWidth);
  const int extraHeight = PixelsY(look.ExtraHeight);
  // The colours are taken when the style is created; later calls only update the extra sizes.
  if (!menuStyle_) {
    menuStyle_ = std::make_unique<MenuPictureStyle>(
        QColor(look.ForeColor.R, look.ForeColor.G, look.ForeColor.B),
        QColor(look.BackColor.R, look.BackColor.G, look.BackColor.B), extraWidth, extraHeight);
  }
  menuStyle_->SetExtra(extraWidth, extraHeight);
  const auto apply = [this](QWidget* widget) {
    if (widget->style() != menuStyle_.get()) widget->setStyle(menuStyle_.get());
  };
  apply(menuBar());
  for (const auto& mirror : menus_) apply(mirror->Menu);
  // A new revision forces the bar to lay itself out again for the new texts.
  if (appliedMenuRevision_ != look.Revision) {
    appliedMenuRevision_ = look.Revision;
    menuBar()->updateGeometry();
    menuBar()->update();
  }
}

void MainWindow::RebuildMenuBar(const std::vector<MenuItem*>& items) {
  for (const auto& mirror : menus_) {
    // Sub-menus are QObject children of their menu and are deleted with it.
    if (mirror->Parent != nullptr) continue;  // sub-menus go with their menu
    menuBar()->removeAction(mirror->Menu->menuAction());
    mirror->Menu->deleteLater();
    removeAction(mirror->MoreKeys);
    mirror->MoreKeys->deleteLater();
  }
  menus_.clear();
  // New mirrors start with empty Children, so the loop in SyncMenus fills each one through
  // RebuildMenu.
  actions_.clear();
  for (MenuItem* item : items) {
    auto* menu = new QMenu(this);
    menuBar()->addMenu(menu);
    // Registered in actions_ so that MirrorMenuItem applies the item's state to the menu's bar
    // action.
    actions_[item] = menu->menuAction();
    // The access keys after the first, which the caption does not show.
    auto* moreKeys = new QAction(this);
    addAction(moreKeys);
    connect(moreKeys, &QAction::triggered, this,
            [this, menu] { menuBar()->setActiveAction(menu->menuAction()); });
    menus_.push_back(
        std::make_unique<MenuMirror>(MenuMirror{item, menu, nullptr, {}, {}, moreKeys}));
  }
  barItems_ = items;
}

void MainWindow::RebuildMenu(MenuMirror& mirror) {
  for (std::size_t k = 0; k < mirror.Actions.size(); ++k) {
    actions_.erase(mirror.Children[k]);
    mirror.Menu->removeAction(mirror.Actions[k]);
    // A sub-menu's own action goes with the sub-menu below.
    if (mirror.Actions[k]->menu() == nullptr) mirror.Actions[k]->deleteLater();
  }
  mirror.Actions.clear();
  // Sub-menus of the old entries go with them; they follow their parent in menus_.
  std::vector<const MenuMirror*> gone{&mirror};
  std::erase_if(menus_, [&](const std::unique_ptr<MenuMirror>& m) {
    if (std::find(gone.begin(), gone.end(), m->Parent) == gone.end()) return false;
    for (const MenuItem* child : m->Children) actions_.erase(child);
    if (m->Parent == &mirror) m->Menu->deleteLater();
    gone.push_back(m.get());
    return true;
  });
  for (MenuItem* child : mirror.Item->Children) {
    QAction* action = nullptr;
    if (child->Separator) {
      action = mirror.Menu->addSeparator();
    } else if (!child->Children.empty()) {
      auto* sub = new QMenu(mirror.Menu);
      action = mirror.Menu->addMenu(sub);
      menus_.push_back(
          std::make_unique<MenuMirror>(MenuMirror{child, sub, &mirror, {}, {}, nullptr}));
    } else {
      action = new QAction(mirror.Menu);
      mirror.Menu->addAction(action);
      connect(action, &QAction::triggered, this, [this, child] {
        Forward([child] {
          // An empty Click does nothing, but the pick still runs as a user event followed by a
          // Sync.
          if (child->Click) child->Click();
        });
      });
    }
    actions_[child] = action;
    mirror.Actions.push_back(action);
  }
  // The copy records what was built, and SyncMenus compares it with the model's children.
  mirror.Children = mirror.Item->Children;
}

}  // namespace mxv
