// The projects last opened or saved, in the File menu and between runs.
#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/shown_text.h"
#include "ui/frm_main.h"

namespace mxv {
namespace {

// Paths longer than this keep their start and their end in the menu.
constexpr std::size_t kShownPathLength = 70;

std::string AbsoluteFrom(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(ToFsPath(path), ec);
  return ec ? path : FromFsPath(absolute.lexically_normal());
}

// The entry's caption: "&1 path", a path's own "&" shown as one.
std::string RecentCaption(std::size_t index, const std::string& path) {
  std::string shown = path;
  if (shown.size() > kShownPathLength) {
    std::size_t cut = shown.size() - (kShownPathLength - 24);
    // Never within a UTF-8 character.
    while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
    std::size_t keep = 20;
    while (keep > 0 && (static_cast<unsigned char>(shown[keep]) & 0xC0) == 0x80) --keep;
    shown = shown.substr(0, keep) + std::string(kEllipsis) + shown.substr(cut);
  }
  std::string caption = "&" + std::to_string(index + 1) + " ";
  for (const char c : shown) {
    caption += c;
    if (c == '&') caption += '&';
  }
  return caption;
}

}  // namespace

void FrmMain::LoadRecentProjects() {
  recentProjects_ = settings_.ReadRecentProjects();
  if (recentProjects_.size() > kRecentProjects) recentProjects_.resize(kRecentProjects);
  ShowRecentProjects();
}

void FrmMain::AddRecentProject(const std::string& path) {
  const std::string absolute = AbsoluteFrom(path);
  std::erase(recentProjects_, absolute);
  recentProjects_.insert(recentProjects_.begin(), absolute);
  if (recentProjects_.size() > kRecentProjects) recentProjects_.resize(kRecentProjects);
  settings_.SaveRecentProjects(recentProjects_);
  ShowRecentProjects();
}

void FrmMain::mRecentClear_Click() {
  recentProjects_.clear();
  settings_.SaveRecentProjects(recentProjects_);
  ShowRecentProjects();
}

void FrmMain::mRecent_Click(std::size_t index) {
  if (index >= recentProjects_.size()) return;
  // A copy: opening the project reorders the list.
  const std::string path = recentProjects_[index];
  OpenProjectFile(path);
}

void FrmMain::ShowRecentProjects() {
  mRecentMain.Caption = GetMessageText(kMsgMenuRecentProjects);
  mRecentClear.Caption = GetMessageText(kMsgMenuClearList);
  mRecentMain.Children.clear();
  for (std::size_t k = 0; k < recentProjects_.size(); ++k) {
    std::string caption = RecentCaption(k, recentProjects_[k]);
    // A project moved or deleted since stays listed, marked, until the list is cleared.
    if (!FileExists(recentProjects_[k]))
      caption = WithValues(GetMessageText(kMsgRecentMissing), {caption});
    mRecent[k].Caption = caption;
    mRecentMain.Children.push_back(&mRecent[k]);
  }
  mRecentMain.Children.push_back(&mRecentLine);
  mRecentMain.Children.push_back(&mRecentClear);
  mRecentClear.Enabled = !recentProjects_.empty();
  mRecentMain.Enabled = !recentProjects_.empty();
}

}  // namespace mxv
