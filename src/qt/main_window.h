#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "qt/cr_position_map.h"
#include "ui/frm_main.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace mxv {

class ClientArea;
class CommandButton;
class DropDownList;
class FindProgrammeDialog;
class PlanFromProgrammesDialog;
class FreeEntryBox;
class ListViewWidget;
class MenuPictureStyle;
class PictureArea;
class PlanCheckWindow;
class SettingsFrame;

// The main window on Qt: widgets that mirror the form model FrmMain and
// forward their events to its handlers. Messages, dialogs, pop-up menus and
// help go to the given shell (QtShell in the program, a scripted one in tests).
class MainWindow : public QMainWindow {
 public:
  MainWindow(Shell& shell, SettingsStore& settings, FormOptions options, QWidget* parent = nullptr);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The form's Load; false when the program must end (its message was shown).
  // From then on the lists' folders are looked at every moment: a list
  // imported meanwhile shows without a restart.
  bool Load();
  // Opens a file named on the command line, or dropped on the window, as
  // "Load Project" (a .cfg file) or the device file load does.
  void OpenFile(const std::string& path);
  // Copies every model into its widget; skips what did not change.
  void Sync();

  FrmMain& Form() { return form_; }
  // Runs a form handler for another window of the program (the plan check),
  // as this window runs its own: a failure becomes a message, the widgets
  // follow.
  void RunFormEvent(const std::function<void()>& handler);
  // The plan check window, which follows the plan at every sync.
  void SetPlanCheck(PlanCheckWindow* window);
  // The smallest size the form allows, its frame counted in while it has none.
  QSize MinimumSize() const;
  // The settings frame with the input area, in screen coordinates: what a
  // window opened beside this one leaves in view.
  QRect InputAreaOnScreen() const;
  // The programme search, which follows the language at every sync.
  void SetFindProgramme(FindProgrammeDialog* dialog);
  // The dialog that plans from programmes, which follows the language at every sync.
  void SetPlanFromProgrammes(PlanFromProgrammesDialog* dialog);

  // The widget that mirrors a control model (nullptr for none).
  QWidget* WidgetFor(const Control& control) const;
  DropDownList* ListFor(const ComboBox& list) const;
  ListViewWidget* ListView() const { return rtb_; }
  QPlainTextEdit* InfoPanel() const { return txtPrgInf_; }
  // The menu-bar action of an entry (nullptr when the bar does not show it).
  QAction* ActionFor(const MenuItem& item) const;

  // Twips and pixels by the screen's logical resolution.
  int PixelsX(int twips) const;
  int PixelsY(int twips) const;
  int TwipsX(int pixels) const;
  int TwipsY(int pixels) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A device or project file dropped anywhere on the window opens.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class FormShell;
  struct MenuMirror {
    MenuItem* Item = nullptr;
    QMenu* Menu = nullptr;
    MenuMirror* Parent = nullptr;  // nullptr for a menu of the bar
    std::vector<MenuItem*> Children;
    std::vector<QAction*> Actions;
    QAction* MoreKeys = nullptr;  // a bar menu's further access keys (nullptr for a sub-menu)
  };

  void BuildWidgets();
  void ConnectEvents();
  // Runs a form handler; an exception stops at this boundary as a message.
  template <class Handler>
  void Forward(Handler&& handler);
  void ApplyWindowSize();
  void EnterMenuBar();

  void SyncWindow();
  void SyncControl(const Control& model, QWidget* widget, bool textColor);
  void SyncLabel(const Label& model, QLabel* widget);
  void SyncButton(const Button& model, CommandButton* widget);
  void SyncList(const ComboBox& model, DropDownList* widget);
  void SyncListView();
  void SyncInfoPanel();
  // The selection only after the handlers that set it, never while typing.
  void SyncFreeEntrySelection();
  void SyncMenus();
  void SyncMenuLook();
  void RebuildMenuBar(const std::vector<MenuItem*>& items);
  void RebuildMenu(MenuMirror& mirror);
  void SelectionFromWidget();

  std::unique_ptr<FormShell> formShell_;
  FrmMain form_;
  QPointer<PlanCheckWindow> planCheck_;
  QPointer<FindProgrammeDialog> findProgramme_;
  QPointer<PlanFromProgrammesDialog> planFromProgrammes_;

  ClientArea* client_ = nullptr;
  PictureArea* pic_ = nullptr;
  SettingsFrame* frSettings_ = nullptr;
  ListViewWidget* rtb_ = nullptr;
  QPlainTextEdit* txtPrgInf_ = nullptr;
  QLabel* lblUTp_ = nullptr;
  QLabel* lblLnbSel_ = nullptr;
  QLabel* lblInFreq_ = nullptr;
  DropDownList* cbxUCh_ = nullptr;
  DropDownList* cbxLnbSel_ = nullptr;
  DropDownList* cbxInFreq_ = nullptr;
  FreeEntryBox* txtInFreq_ = nullptr;
  CommandButton* cmdAdd_ = nullptr;
  CommandButton* cmdRemove_ = nullptr;
  CommandButton* cmdCreate_ = nullptr;
  std::array<QLabel*, kLnbCount> lblSAT_{};
  std::array<QLabel*, kLnbCount> lblSatBd_{};
  std::array<DropDownList*, kLnbCount> cbxSat_{};
  std::array<DropDownList*, kLnbCount> cbxSatBd_{};
  QTimer tmr_;
  // The folders of transponder lists, looked at now and then; read again when
  // their files changed.
  QTimer listsTimer_;
  QString listsSeen_;
  void WatchLists();
  // Each list folder's files with their sizes and times.
  QString ListsSignature() const;

  std::unordered_map<const Control*, QWidget*> widgets_;
  std::unordered_map<const QWidget*, Control> applied_;
  std::unordered_map<const QWidget*, std::vector<std::string>> listItems_;

  std::vector<MenuItem*> barItems_;
  std::vector<std::unique_ptr<MenuMirror>> menus_;
  std::unordered_map<const MenuItem*, QAction*> actions_;
  std::unique_ptr<MenuPictureStyle> menuStyle_;
  int appliedMenuRevision_ = 0;

  std::uint64_t rtbRevision_ = ~std::uint64_t{0};
  std::string rtbBytes_;
  CrPositionMap rtbPositions_;

  std::string appliedCaption_;
  std::string appliedIcon_;
  BgrColor appliedBackColor_ = 0;
  bool backColorApplied_ = false;
  MousePointer appliedPointer_ = MousePointer::kDefault;
  bool syncing_ = false;
  bool syncAgain_ = false;
  bool ended_ = false;
};

}  // namespace mxv
