#pragma once

#include <QDialog>
#include <vector>

#include "core/programme_search.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mxv {

class MainWindow;

// The programme search beside the main window, not modal: the hits of the
// form's search follow the text as it is typed, one row each; Enter or a
// double click on a hit has the form put its transponder on the selected
// output channel. It stays open for the next one.
class FindProgrammeDialog : public QDialog {
 public:
  explicit FindProgrammeDialog(MainWindow& main);
  ~FindProgrammeDialog() override;

  // Takes the main window's language when it changed; does nothing while
  // the dialog is hidden.
  void Follow();

  QLineEdit* TextBox() const { return text_; }
  QTreeWidget* HitList() const { return list_; }
  QLabel* Count() const { return count_; }
  QPushButton* CloseButton() const { return close_; }
  const std::vector<ProgrammeHit>& Hits() const { return hits_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // The arrow and page keys in the text box move through the hits.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Retranslate();
  void Search();
  void Choose(QTreeWidgetItem* item);

  MainWindow& main_;
  int language_ = -1;
  std::vector<ProgrammeHit> hits_;

  QLineEdit* text_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace mxv
