#include "qt/window_composition.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/registry_store.h"
#include "qt/main_window.h"
#include "qt/qt_shell.h"
#include "qt/window_place.h"
#include "storage/mod_registry.h"

namespace mxv {
namespace {

// Runs `then` once the window is on the screen: a window manager places a new
// window only as it maps it, and a message box centred on the window before
// that would be centred on where the window was not.
class WhenExposed : public QObject {
 public:
  WhenExposed(QWindow* window, std::function<void()> then)
      : QObject(window), then_(std::move(then)) {
    window->installEventFilter(this);
    if (window->isExposed()) Run();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) Run();
    return false;
  }

 private:
  void Run() {
    if (!then_) return;
    // After the event that exposed the window, not inside it.
    QTimer::singleShot(0, parent(), std::exchange(then_, nullptr));
    deleteLater();
  }

  std::function<void()> then_;
};

}  // namespace

ComposedWindow::ComposedWindow(const WindowSetup& setup, ModalDialogs& dialogs)
    : shell_(std::make_unique<QtShell>(dialogs, setup.Registry, setup.ProgramFolder)),
      // The language chosen last time, and every choice kept for the next start.
      settings_(std::make_unique<RegistrySettingsStore>(setup.Registry)) {
  FormOptions options;
  options.ProgramFolder = setup.ProgramFolder;
  options.UserListsFolder = setup.UserListsFolder;
  options.TempDir = setup.TempDir;
  window_ = std::make_unique<MainWindow>(*shell_, *settings_, options);
  shell_->SetParentWidget(window_.get());
  shell_->SetUserListsFolder(setup.UserListsFolder);
  shell_->SetMainWindow(window_.get());
}

ComposedWindow::~ComposedWindow() {
  // Where the user left it, for the next start; a run that ended before the
  // window showed leaves the stored place as it was.
  if (placeShown_) settings_->SaveWindowPlace(WindowPlaceText(*window_));
  // The shell's windows (help, about box) belong to the main window's run.
  shell_->SetParentWidget(nullptr);
  shell_->SetMainWindow(nullptr);
  window_.reset();
}

bool ComposedWindow::Start(const std::string& file) {
  if (!window_->Load()) return false;
  // The program may have ended before the event loop could take the request.
  if (shell_->ExitCode()) return false;
  RestoreWindowPlace(*window_, settings_->ReadWindowPlace(), window_->MinimumSize());
  window_->show();
  placeShown_ = true;
  if (!file.empty())
    new WhenExposed(window_->windowHandle(), [this, file] { window_->OpenFile(file); });
  return true;
}

std::optional<int> ComposedWindow::ExitCode() const { return shell_->ExitCode(); }

}  // namespace mxv
