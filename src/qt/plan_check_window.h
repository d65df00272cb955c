#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/plan_check.h"
#include "ui/frm_main.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QPushButton;

namespace mxv {

class MainWindow;
class ModalDialogs;
class SvgDrawing;

// The plan picture, drawn from its SVG document as large as the widget allows
// without distorting it, on white paper.
class PlanPicture : public QWidget {
 public:
  explicit PlanPicture(QWidget* parent = nullptr);
  ~PlanPicture() override;

  void Load(const QByteArray& svg);
  const SvgDrawing& Drawing() const { return *drawing_; }
  // Where the picture lies in the widget.
  QRect PictureRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<SvgDrawing> drawing_;
};

// The file formats the picture is saved in.
enum class PictureFormat { kSvg, kPng, kPdf };

// The format a file name asks for by its extension (any letter case).
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// The file a name chosen in the save dialog stands for: the name itself with
// one of the three extensions, else the name with the chosen file type's
// (the type's text as the dialog shows it), SVG when that names none.
std::string PicturePathFor(const std::string& chosen, const QString& fileType);

// The picture of an SVG document as a file's bytes: the document itself, a PNG
// image at least 1600 pixels wide on white, or a one-page PDF document.
std::string PlanPictureBytes(const QByteArray& svg, PictureFormat format);

// The plan check beside the main window, not modal: the plan picture above
// its findings, following every change of the plan while it is shown. Choosing
// a finding selects its output channel in the main window; the picture can be
// saved and printed. Its dialogs run through the given ModalDialogs.
class PlanCheckWindow : public QWidget {
 public:
  PlanCheckWindow(MainWindow& main, ModalDialogs& dialogs, QPrinter& printer);
  ~PlanCheckWindow() override;

  // Checks and draws the plan again when it changed since the last time, or
  // the language did; does nothing while the window is hidden.
  void Follow();

  const std::vector<PlanFinding>& Findings() const { return findings_; }
  const QByteArray& Svg() const { return svg_; }
  QListWidget* FindingList() const { return list_; }
  PlanPicture* Picture() const { return picture_; }
  QLabel* Summary() const { return summary_; }
  // The room on the output channel selected in the main window, when it is free.
  QLabel* FreeRoom() const { return free_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* CloseButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What the check reads that can change while the window is open.
  struct Seen {
    ProjectContent Plan;
    int Language = -1;
    int Selected = -1;  // the main window's output channel list
    bool operator==(const Seen&) const = default;
  };

  void Retranslate();
  void FillList();
  void ShowFreeRoom(const PlanSubject& plan);
  void Choose(QListWidgetItem* item);
  void SavePicture();
  void PrintPicture();
  // The file to save the picture in; "" when the user cancels.
  std::string ChooseFile();
  // A box over this window; `byDefault` names its default button (0: the first).
  int Ask(const std::string& text, const std::string& caption, int icon, int buttons,
          int byDefault = 0);
  std::string Text(int message) const;

  MainWindow& main_;
  ModalDialogs& dialogs_;
  QPrinter& printer_;
  std::optional<Seen> seen_;
  std::vector<PlanFinding> findings_;
  QByteArray svg_;
  std::string lastPath_;

  PlanPicture* picture_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* free_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace mxv
