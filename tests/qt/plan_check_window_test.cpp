// The plan check window in the window as the program composes it: opened from
// the File menu, following the plan, leading to a finding's channel, saving
// and printing its picture; and the question before the device file.
#include "qt/plan_check_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "devicefile/device_file.h"
#include "qt/mirror_widgets.h"
#include "qt/qt_shell.h"
#include "qt/svg_drawing.h"
#include "support/pdf_layout.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// A satellite whose transponders are wider than the 46 MHz between two
// neighbouring output channels of the step MXV316: 45000 kS/s occupy 60.75 MHz.
constexpr const char* kWideList =
    "# Wide 9.0E\r\n"
    "10750\tV\t45000\t3/4\tDVB-S2\r\n"
    "\tWide One\r\n"
    "10800\tV\t45000\t3/4\tDVB-S2\r\n"
    "\tWide Two\r\n"
    "10850\tH\t22000\t5/6\tDVB-S\r\n"
    "11900\tV\t27500\t3/4\tDVB-S\r\n"
    "11950\tH\t27500\t3/4\tDVB-S\r\n";

std::string Command(const std::string& command) { return test::CommandOutput(command); }

// The first page of a PDF file as poppler draws it.
QImage PdfPageImage(const std::string& pdf, const std::string& prefix) {
  Command("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + prefix + "'");
  return QImage(QString::fromStdString(prefix + ".png"));
}

// How many pixels of a picture are nearly black, red (the overlap) and blue
// (the first input's blocks).
struct Ink {
  int Dark = 0, Red = 0, Blue = 0;
};
Ink InkOf(const QImage& image) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++ink.Dark;
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++ink.Red;
      if (c.blue() > 130 && c.red() < 120 && c.green() > 90 && c.green() < 160) ++ink.Blue;
    }
  }
  return ink;
}

class PlanCheckWindowTest : public ::testing::Test {
 protected:
  // The bundled data with the wide satellite beside its lists.
  void SetUp() override {
    const char* data = std::getenv("MXV316_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // Into the folder itself: MinGW's copy takes a trailing separator for
    // another folder below it.
    const std::string program = fs::path(files.Sub("program")).parent_path().string();
    fs::copy(data, program, fs::copy_options::recursive);
    files.Write("program/Channellists/Wide 9.0E.txt", kWideList);
    WindowStart start;
    start.ProgramFolder = program;
    ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w, start));
  }

  FrmMain& Form() { return w.Window().Form(); }
  void Trigger(const MenuItem& item) { w.Trigger(item); }
  // As the user picks an entry of a list of the main window.
  void Pick(const ComboBox& model, int index) {
    DropDownList* list = w.Window().ListFor(model);
    ASSERT_LT(index, list->count()) << model.Name;
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  void Click(const Control& button) {
    QTest::mouseClick(w.Window().WidgetFor(button), Qt::LeftButton);
  }

  // LNB 1 on the wide satellite, its two vertical low-band transponders on
  // Ch 1 (1010) and Ch 2 (1056): their bands overlap.
  void ComposeOverlap() {
    DropDownList* satellites = w.Window().ListFor(Form().cbxSat[0]);
    const int wide = satellites->findText(QStringLiteral("Wide 9.0E"));
    ASSERT_GE(wide, 0);
    Pick(Form().cbxSat[0], wide);
    for (int k = 0; k < 2; ++k) {
      Pick(Form().cbxUCh, k);
      Pick(Form().cbxInFreq, k);
      Click(Form().cmdAdd);
    }
    const AppState& state = Form().State();
    ASSERT_EQ(state.Plan.Table[state.Plan.Map[0].Slot].SatFreq, 10750);
    ASSERT_EQ(state.Plan.Table[state.Plan.Map[1].Slot].SatFreq, 10800);
    ASSERT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
  }

  PlanCheckWindow* OpenPlanCheck() {
    Trigger(Form().mPlanCheck);
    PlanCheckWindow* plan = w.Composed->Shell().PlanCheck();
    if (plan == nullptr) {
      ADD_FAILURE() << "no plan check window";
      return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(plan));
    return plan;
  }

  static std::vector<std::string> Rows(const PlanCheckWindow& plan) {
    std::vector<std::string> rows;
    for (int i = 0; i < plan.FindingList()->count(); ++i)
      rows.push_back(plan.FindingList()->item(i)->text().toStdString());
    return rows;
  }
  // The list's rows as the findings say they should be, in a language.
  static std::vector<std::string> ExpectedRows(const PlanCheckWindow& plan, bool german) {
    std::vector<std::string> rows;
    for (const PlanFinding& f : plan.Findings()) {
      const bool error = f.Severity == PlanSeverity::kError;
      rows.push_back(
          std::string(german ? (error ? "Fehler" : "Hinweis") : (error ? "Error" : "Note")) + ": " +
          (german ? f.German : f.English));
    }
    return rows;
  }
  static const PlanFinding* Find(const PlanCheckWindow& plan, PlanFindingKind kind) {
    for (const PlanFinding& f : plan.Findings())
      if (f.Kind == kind) return &f;
    return nullptr;
  }

  void ClickRow(PlanCheckWindow& plan, int row) {
    QListWidget* list = plan.FindingList();
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }

  BundledWindow w;
  WorkFolder files;
};

TEST_F(PlanCheckWindowTest, OpensFromTheFileMenuAndFollowsThePlan) {
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  PlanCheckWindow* plan = OpenPlanCheck();
  ASSERT_NE(plan, nullptr);
  // Beside the main window, which goes on taking input.
  EXPECT_FALSE(plan->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(plan->isWindow());
  EXPECT_EQ(plan->windowTitle().toStdString(), "Plan check");

  const PlanFinding* overlap = Find(*plan, PlanFindingKind::kOverlap);
  ASSERT_NE(overlap, nullptr);
  EXPECT_EQ(overlap->Channels, (std::vector<int>{1, 2}));
  EXPECT_TRUE(overlap->English.starts_with("Ch 1 (1010), Ch 2 (1056):")) << overlap->English;
  EXPECT_EQ(Rows(*plan), ExpectedRows(*plan, false));
  const auto errors =
      std::count_if(plan->Findings().begin(), plan->Findings().end(),
                    [](const PlanFinding& f) { return f.Severity == PlanSeverity::kError; });
  EXPECT_EQ(plan->Summary()->text().toStdString(),
            "Errors: " + std::to_string(errors) +
                ", notes: " + std::to_string(plan->Findings().size() - errors));

  // The picture of the plan, drawn.
  ASSERT_TRUE(plan->Svg().startsWith("<?xml"));
  EXPECT_TRUE(plan->Picture()->Drawing().IsValid());
  ASSERT_GT(plan->Picture()->PictureRect().width(), 100);
  const Ink shown = InkOf(plan->Picture()->grab().toImage());
  EXPECT_GT(shown.Dark, 500);
  EXPECT_GT(shown.Red, 20);    // the overlap
  EXPECT_GT(shown.Blue, 100);  // LNB1's blocks, whose pattern Qt fills in its ground colour

  // Asked again, the same window comes to the front.
  EXPECT_EQ(OpenPlanCheck(), plan);

  // Ch 2 removed in the main window: the overlap goes from the list and the picture.
  const QByteArray before = plan->Svg();
  Pick(Form().cbxUCh, 1);
  Click(Form().cmdRemove);
  EXPECT_EQ(Find(*plan, PlanFindingKind::kOverlap), nullptr);
  EXPECT_NE(plan->Svg(), before);
  if (plan->Findings().empty()) {
    EXPECT_EQ(Rows(*plan), std::vector<std::string>{"No errors and no notes."});
    EXPECT_EQ(plan->Summary()->text().toStdString(), "Errors: 0, notes: 0");
  } else {
    EXPECT_EQ(Rows(*plan), ExpectedRows(*plan, false));
  }

  // And back: the list follows the other way, then speaks German with the window.
  Pick(Form().cbxUCh, 1);
  Pick(Form().cbxInFreq, 1);
  Click(Form().cmdAdd);
  ASSERT_NE(Find(*plan, PlanFindingKind::kOverlap), nullptr);
  Trigger(Form().mLng[0]);
  EXPECT_EQ(plan->windowTitle().toStdString(), "Kanalplan pr\u00FCfen");
  EXPECT_EQ(Rows(*plan), ExpectedRows(*plan, true));
  EXPECT_EQ(plan->SaveButton()->text().toStdString(), "Bild speichern\u2026");
  EXPECT_TRUE(plan->Summary()->text().startsWith(QStringLiteral("Fehler: ")));
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

// Clicking a finding, or Enter on it, picks its first output channel in the
// main window as the user's own pick does: the list, the input and the IF follow.
TEST_F(PlanCheckWindowTest, ChoosingAFindingSelectsItsOutputChannel) {
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  // A channel on an input nobody set: an error of Ch 4 alone.
  AppState& state = Form().State();
  state.Plan.Table[state.Plan.Map[3].Slot] = ChannelEntry{3, 1200, 10950, 0, 0};
  w.Window().RunFormEvent([&] { Form().RefreshChannelList(); });
  PlanCheckWindow* plan = OpenPlanCheck();
  ASSERT_NE(plan, nullptr);
  const std::vector<PlanFinding>& findings = plan->Findings();
  const auto unused = std::find_if(findings.begin(), findings.end(), [](const PlanFinding& f) {
    return f.Kind == PlanFindingKind::kUnusedInput;
  });
  ASSERT_NE(unused, findings.end());
  EXPECT_EQ(unused->Channels, std::vector<int>{4});
  const auto overlap = std::find_if(findings.begin(), findings.end(), [](const PlanFinding& f) {
    return f.Kind == PlanFindingKind::kOverlap;
  });
  ASSERT_NE(overlap, findings.end());

  Pick(Form().cbxUCh, 6);
  ClickRow(*plan, static_cast<int>(unused - findings.begin()));
  EXPECT_EQ(Form().cbxUCh.ListIndex(), 3);
  EXPECT_EQ(w.Window().ListFor(Form().cbxUCh)->currentIndex(), 3);
  EXPECT_EQ(Form().cbxLnbSel.ListIndex(), 2);  // LNB3, the channel's input
  // Its own transponder, as the satellite frequency that Add reads back as it.
  EXPECT_EQ(Form().txtInFreq.Caption, "10950");

  QListWidget* list = plan->FindingList();
  list->setCurrentRow(static_cast<int>(overlap - findings.begin()));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Form().cbxUCh.ListIndex(), 0);
  EXPECT_EQ(w.Window().ListFor(Form().cbxUCh)->currentIndex(), 0);
  EXPECT_EQ(Form().cbxLnbSel.ListIndex(), 0);
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

// The output channel selected in the main window: when it is free, the room a
// transponder has there, as `plan --free` says it.
TEST_F(PlanCheckWindowTest, ShowsTheRoomOnTheSelectedFreeChannel) {
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  PlanCheckWindow* plan = OpenPlanCheck();
  ASSERT_NE(plan, nullptr);
  Pick(Form().cbxUCh, 0);
  EXPECT_TRUE(plan->FreeRoom()->isHidden());
  Pick(Form().cbxUCh, 4);
  const std::vector<FreeRoom> rooms = FindFreeRoom(Form().PlanSubjectNow());
  const auto ch5 =
      std::find_if(rooms.begin(), rooms.end(), [](const FreeRoom& r) { return r.Channel == 5; });
  ASSERT_NE(ch5, rooms.end());
  ASSERT_GT(ch5->MaxSymbolRate, 0u);
  EXPECT_FALSE(plan->FreeRoom()->isHidden());
  EXPECT_EQ(plan->FreeRoom()->text().toStdString(), ch5->Name + " is free: up to " +
                                                        std::to_string(ch5->MaxSymbolRate) +
                                                        " kS/s fit beside the used channels");
  Trigger(Form().mLng[0]);  // which selects the first channel again
  Pick(Form().cbxUCh, 4);
  EXPECT_EQ(plan->FreeRoom()->text().toStdString(), ch5->Name + " ist frei: bis " +
                                                        std::to_string(ch5->MaxSymbolRate) +
                                                        " kS/s passen neben die belegten Kanäle");
  // Taken, it has no room to show.
  Pick(Form().cbxInFreq, 0);
  Click(Form().cmdAdd);
  Pick(Form().cbxUCh, 4);
  EXPECT_TRUE(plan->FreeRoom()->isHidden());
}

// Each format through the window's own file dialog, answered by the test.
TEST_F(PlanCheckWindowTest, SavesThePictureAsSvgPngAndPdf) {
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  PlanCheckWindow* plan = OpenPlanCheck();
  ASSERT_NE(plan, nullptr);
  WorkFolder out;
  ScriptedDialogs& dialogs = w.Dialogs;

  dialogs.Files = {out.Path() + "/plan.svg"};
  plan->SaveButton()->click();
  EXPECT_EQ(out.Read("plan.svg"), plan->Svg().toStdString());
  ASSERT_EQ(dialogs.Dialogs.size(), 1u);
  EXPECT_EQ(dialogs.Dialogs[0].Title, "Save Plan Picture");
  EXPECT_TRUE(dialogs.Dialogs[0].Save);
  EXPECT_EQ(dialogs.Dialogs[0].Filters.size(), 3);

  dialogs.Files = {out.Path() + "/plan.PNG"};
  plan->SaveButton()->click();
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(out.Path() + "/plan.PNG"), "PNG"));
  EXPECT_GE(png.width(), 1600);
  const QSizeF size = plan->Picture()->Drawing().ViewBox().size();
  EXPECT_NEAR(png.width() / static_cast<double>(png.height()), size.width() / size.height(), 0.02);

  dialogs.Files = {out.Path() + "/plan.pdf"};
  plan->SaveButton()->click();
  EXPECT_TRUE(out.Read("plan.pdf").starts_with("%PDF"));
  if (!Command("command -v pdfinfo pdftoppm").empty()) {
    const std::string info = Command("pdfinfo '" + out.Path() + "/plan.pdf'");
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    EXPECT_GT(InkOf(PdfPageImage(out.Path() + "/plan.pdf", out.Path() + "/page")).Red, 20);
  }
  EXPECT_GT(InkOf(png).Blue, 100);

  // A name without an extension takes the first type's; an existing file is
  // asked about: No shows the dialog again, whose Cancel keeps the file.
  dialogs.Files = {out.Path() + "/plan"};
  plan->SaveButton()->click();
  EXPECT_EQ(out.Read("plan.svg"), plan->Svg().toStdString());
  out.Write("old.svg", "old");
  dialogs.Answers = {MsgAnswer::kNo};
  dialogs.Files = {out.Path() + "/old.svg", std::nullopt};
  plan->SaveButton()->click();
  EXPECT_EQ(out.Read("old.svg"), "old");
  ASSERT_FALSE(dialogs.Messages.empty());
  EXPECT_EQ(dialogs.LastText(), "File exists! Overwrite it?");
  dialogs.Answers = {MsgAnswer::kYes};
  dialogs.Files = {out.Path() + "/old.svg"};
  plan->SaveButton()->click();
  EXPECT_EQ(out.Read("old.svg"), plan->Svg().toStdString());
  EXPECT_TRUE(dialogs.Files.empty());

  // A folder that is not there: the failure is said, nothing is left behind.
  const std::size_t shown = dialogs.Messages.size();
  dialogs.Files = {out.Path() + "/missing/plan.png"};
  plan->SaveButton()->click();
  ASSERT_EQ(dialogs.Messages.size(), shown + 1);
  EXPECT_EQ(dialogs.Messages.back().Caption, Form().Caption + " - [Error]");
  EXPECT_FALSE(fs::exists(out.Path() + "/missing"));
}

// The file type chosen in the dialog gives a name without an extension its own.
TEST(PicturePathTest, ANameTakesTheChosenTypesExtensionWhenItHasNone) {
  struct Case {
    const char* Chosen;
    const char* FileType;
    const char* Path;
  };
  const Case cases[] = {
      {"/p/plan.svg", "*.png (PNG picture)", "/p/plan.svg"},
      {"/p/plan.PDF", "*.svg (SVG picture)", "/p/plan.PDF"},
      {"/p/plan", "*.png (PNG picture)", "/p/plan.png"},
      {"/p/plan", "*.pdf (PDF document) (*.pdf)", "/p/plan.pdf"},
      {"/p/plan.txt", "*.svg (SVG picture)", "/p/plan.txt.svg"},
      {"/p/plan", "", "/p/plan.svg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturePathFor(c.Chosen, QString::fromLatin1(c.FileType)), c.Path) << c.Chosen;
    EXPECT_TRUE(PictureFormatOf(c.Path)) << c.Path;
  }
  EXPECT_EQ(PictureFormatOf("a.Png"), PictureFormat::kPng);
  EXPECT_EQ(PictureFormatOf("a.svgz"), std::nullopt);
}

// Printed on the run's printer, answered by a PDF printer: one page, turned to
// the picture's shape for this print only.
TEST_F(PlanCheckWindowTest, PrintsThePictureOnOnePage) {
#ifndef _WIN32
  if (Command("command -v pdfinfo pdftoppm").empty())
    GTEST_SKIP() << "pdfinfo and pdftoppm (Debian poppler-utils) are not installed";
#endif
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  PlanCheckWindow* plan = OpenPlanCheck();
  ASSERT_NE(plan, nullptr);
  WorkFolder out;
  const std::string pdf = out.Path() + "/printed.pdf";
  const QPageLayout::Orientation before = w.Composed->Shell().Printer().pageLayout().orientation();

  w.Dialogs.PrintTo = pdf;
  plan->PrintButton()->click();
  ASSERT_EQ(w.Dialogs.PrintDialogTitles.size(), 1u);
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
  const QSizeF size = plan->Picture()->Drawing().ViewBox().size();
  const std::vector<test::PdfPageBox> boxes = test::PdfPageBoxes(test::ReadBytes(pdf));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Width > boxes[0].Height, size.width() > size.height());
  EXPECT_EQ(w.Composed->Shell().Printer().pageLayout().orientation(), before);
#ifdef _WIN32
  GTEST_SKIP() << "the printed page is looked at through poppler's pdftoppm, a Linux program: "
                  "checked by the Linux build";
#endif
  const std::string info = Command("pdfinfo '" + pdf + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
  std::smatch page;
  ASSERT_TRUE(std::regex_search(info, page, std::regex("Page size: +([0-9.]+) x ([0-9.]+)")))
      << info;
  EXPECT_EQ(std::stod(page[1]) > std::stod(page[2]), size.width() > size.height()) << info;
  // The picture is on the page: the lines and texts in black, the overlap
  // in red, the input's blocks in its colour.
  const Ink ink = InkOf(PdfPageImage(pdf, out.Path() + "/page"));
  EXPECT_GT(ink.Dark, 500);
  EXPECT_GT(ink.Red, 20);
  EXPECT_GT(ink.Blue, 100);
  EXPECT_EQ(w.Composed->Shell().Printer().pageLayout().orientation(), before);

  // A cancelled print dialog prints nothing and says nothing.
  w.Dialogs.PrintTo.reset();
  fs::remove(pdf);
  plan->PrintButton()->click();
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

// A plan with an overlap becomes a device file only after Yes; No leads to the
// plan check instead, from the menu and from the button alike.
TEST_F(PlanCheckWindowTest, TheDeviceFileOfAnOverlapIsWrittenOnlyAfterYes) {
  ASSERT_NO_FATAL_FAILURE(ComposeOverlap());
  WorkFolder out;
  ScriptedDialogs& dialogs = w.Dialogs;
  for (const bool button : {false, true}) {
    SCOPED_TRACE(button ? "Create Channel List" : "Save MXV-HEX-File");
    dialogs.Messages.clear();
    dialogs.Dialogs.clear();
    if (PlanCheckWindow* open = w.Composed->Shell().PlanCheck()) open->close();
    dialogs.Answers = {MsgAnswer::kNo};
    if (button) {
      Click(Form().cmdCreate);
    } else {
      Trigger(Form().mSave);
    }
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Buttons, MsgButtons::kYesNoDefaultNo);
    EXPECT_TRUE(dialogs.LastText().starts_with("The channel plan has errors:\n\nCh 1 (1010), "))
        << dialogs.LastText();
    EXPECT_TRUE(dialogs.Dialogs.empty());
    PlanCheckWindow* plan = w.Composed->Shell().PlanCheck();
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->isVisible());
    EXPECT_NE(Find(*plan, PlanFindingKind::kOverlap), nullptr);
  }

  dialogs.Messages.clear();
  dialogs.Answers = {MsgAnswer::kYes};
  dialogs.Files = {out.Path() + "/site.hex"};
  Trigger(Form().mSave);
  EXPECT_EQ(out.Read("site.hex").size(), kDeviceFileSize);
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.LastText(), "Data saved successfull.");
}

}  // namespace
}  // namespace mxv::test
