#pragma once

#include <QByteArray>
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/autoplan.h"
#include "core/programme_search.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace mxv {

class MainWindow;
class PlanPicture;

// Why a wanted name was not placed, in a language; "" for a placed one.
std::string WishOutcomeText(const WishResult& wish, int language);

// The names of the wanted programmes in a text, one a line, without the blanks
// around them; empty lines say nothing.
std::vector<std::string> WantedNames(const std::string& text);

// A plan made from wanted programmes: the names are typed or pasted one a
// line, or added from the programme search; the plan made is shown with what
// could not be placed, and applied to the window only when asked.
class PlanFromProgrammesDialog : public QDialog {
 public:
  explicit PlanFromProgrammesDialog(MainWindow& main);
  ~PlanFromProgrammesDialog() override;

  // Takes the main window's language when it changed.
  void Follow();

  QPlainTextEdit* WantedBox() const { return wanted_; }
  QLineEdit* SearchBox() const { return search_; }
  QListWidget* HitList() const { return hits_; }
  QPushButton* AddButton() const { return add_; }
  QCheckBox* KeepBox() const { return keep_; }
  QComboBox* StepList() const { return step_; }
  QPushButton* MakeButton() const { return make_; }
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* CloseButton() const { return close_; }
  PlanPicture* Picture() const { return picture_; }
  QLabel* Summary() const { return summary_; }
  QLabel* NotPlacedTitle() const { return notPlacedTitle_; }
  QListWidget* NotPlacedList() const { return notPlaced_; }
  QLabel* WantedTitle() const { return wantedTitle_; }
  QLabel* StepTitle() const { return stepTitle_; }
  // The plan last made, until it is applied.
  const std::optional<AutoplanResult>& Result() const { return result_; }

 private:
  void Retranslate();
  void FillSteps();
  void Search();
  void AddHit();
  void Make();
  void ShowResult();
  void Apply();
  std::string Text(int message) const;

  MainWindow& main_;
  int language_ = -1;
  std::vector<ProgrammeHit> found_;
  std::optional<AutoplanResult> result_;
  QByteArray svg_;

  QLabel* wantedTitle_ = nullptr;
  QPlainTextEdit* wanted_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* hits_ = nullptr;
  QPushButton* add_ = nullptr;
  QCheckBox* keep_ = nullptr;
  QLabel* stepTitle_ = nullptr;
  QComboBox* step_ = nullptr;
  QPushButton* make_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* close_ = nullptr;
  PlanPicture* picture_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* notPlacedTitle_ = nullptr;
  QListWidget* notPlaced_ = nullptr;
};

}  // namespace mxv
