#pragma once

#include <QDialog>
#include <memory>

#include "ui/frm_about.h"

class QLabel;
class QPushButton;

namespace mxv {

// The about box on Qt: mirrors the FrmAbout model, placed in twips, and
// forwards its buttons. It never blocks the main window.
class AboutDialog : public QDialog {
 public:
  AboutDialog(std::unique_ptr<FrmAbout> model, QWidget* parent = nullptr);
  ~AboutDialog() override;

  FrmAbout& Model() { return *model_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* SysInfoButton() const { return sysInfo_; }
  QLabel* LabelFor(const Label& label) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int PixelsX(int twips) const;
  int PixelsY(int twips) const;
  void Place(QWidget* widget, const Control& control);

  std::unique_ptr<FrmAbout> model_;
  QPushButton* ok_ = nullptr;
  QPushButton* sysInfo_ = nullptr;
  std::vector<std::pair<const Label*, QLabel*>> labels_;
};

}  // namespace mxv
