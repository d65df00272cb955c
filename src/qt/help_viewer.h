#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "help/help_file.h"

class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QSplitter;

namespace mxv {

struct ViewerTexts;

// A text browser whose pages, style sheets and pictures come from a help file.
// Pages are addressed as "chm:/page.htm" and the viewer's notes as "note:n";
// other schemes load nothing, so a page never reaches the network.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpBrowser(QWidget* parent = nullptr);

  void SetHelpFile(const HelpFile* file) { file_ = file; }
  // The page shown for a "note:" address: the viewer's own short messages.
  void SetNote(const QString& html) { note_ = html; }
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  const HelpFile* file_ = nullptr;
  QString note_;
};

// One help file in a window of its own: the table of contents beside the page.
// It never blocks another window, and its closing does not end the program.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // helpFile: the full path as the program names it (UTF-8).
  explicit HelpWindow(const std::string& helpFile);
  ~HelpWindow() override;

  // The page the help file opens at.
  void ShowContents();
  // The topic page of that name ("MXV316_Kap4.htm").
  void ShowTopic(const std::string& topic);

  const std::string& HelpFilePath() const { return path_; }
  HelpBrowser& Browser() { return *browser_; }
  QTreeWidget& ContentsTree() { return *tree_; }
  // The page shown ("/MXV316_Kap4.htm"), empty while a note is shown.
  std::string CurrentPage() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Opens the file when it is not open yet (it may have appeared since).
  bool OpenFile();
  // The note for a help file that did not open: missing, no file, or unreadable.
  void ShowOpenFailure();
  void FillContents();
  void ShowPage(const std::string& page, const QString& fragment = {});
  void ShowNote(const QString& text);
  void FollowLink(const QUrl& link);
  void SelectContentsEntry(const std::string& page);
  void UpdateTitle();
  // The viewer's texts follow the language of the help file.
  bool German() const;
  const ViewerTexts& Texts() const;
  void UpdateTexts();
  void FitContents();
  void FitContentsPane();

  std::string path_;
  std::unique_ptr<HelpFile> file_;
  HelpBrowser* browser_;
  QTreeWidget* tree_;
  QSplitter* splitter_ = nullptr;
  QAction* backAction_ = nullptr;
  QAction* forwardAction_ = nullptr;
  QAction* contentsAction_;
  int contentsWidth_ = 0;
};

// The help viewer of the window program: one window per help file, reused
// while it is open.
class QtHelpViewer {
 public:
  QtHelpViewer() = default;
  ~QtHelpViewer();
  QtHelpViewer(const QtHelpViewer&) = delete;
  QtHelpViewer& operator=(const QtHelpViewer&) = delete;

  void ShowContents(const std::string& helpFile);
  void ShowTopic(const std::string& helpFile, const std::string& topic);
  // Closes every help window this viewer opened.
  void CloseAll();
  // The windows that are open.
  std::vector<HelpWindow*> Windows() const;

 private:
  HelpWindow& WindowFor(const std::string& helpFile);

  std::map<std::string, QPointer<HelpWindow>> windows_;
};

}  // namespace mxv
