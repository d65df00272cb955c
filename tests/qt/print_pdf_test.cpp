// The print command end to end on Qt, in the window as the program composes
// it: the printer dialog is answered with a PDF printer, and poppler's tools
// read the printout back.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "channellist/channel_view.h"
#include "platform/app_error.h"
#include "qt/document_printer.h"
#include "qt/qt_shell.h"
#include "qt_app.h"
#include "support/pdf_layout.h"
#include "support/test_folder.h"
#include "ui/frm_main.h"

namespace mxv::test {
namespace {

constexpr double kMarginPoints = 0.8 * 72;

std::string Command(const std::string& command) { return test::CommandOutput(command); }

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

using Page = test::PdfPage;
using Word = test::PdfWord;

TEST(PrintPdfTest, APlanOfTwoPagesPrintsTheViewInsideTheMargins) {
  TestApplication();
#ifndef _WIN32
  if (Command("command -v pdftotext pdfinfo").empty())
    GTEST_SKIP() << "pdftotext and pdfinfo (Debian poppler-utils) are not installed";
#endif
  BundledWindow w;
  ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w));
  test::TempFolder work;
  const std::string output = work.File("print.pdf");
  FrmMain& form = w.Window().Form();

  // Half the slots on 10744 H of Astra 19.2E, whose programmes make the plan
  // longer than a page.
  int astra = -1;
  for (int i = 0; i < form.cbxSat[0].ListCount(); ++i)
    if (form.cbxSat[0].Item(i) == "Astra 19.2E") astra = i;
  ASSERT_GE(astra, 0);
  form.cbxSat[0].SetListIndex(astra);
  form.cbxSatBd[0].SetListIndex(1);
  for (int s = 0; s < 12; ++s)
    form.State().Plan.Table[s] = ChannelEntry{1, 994, 10744, static_cast<std::int16_t>(astra), 1};
  form.RefreshChannelList();
  // After a file dialog of its own title, as the form keeps its settings.
  w.Dialogs.Files = {work.File("plan.rtf")};
  w.Window().ActionFor(form.mExp)->trigger();
  ASSERT_EQ(w.Dialogs.Dialogs.size(), 1u);
  ASSERT_EQ(w.Dialogs.Messages.size(), 1u);
  const std::string view = form.Rtb.Text();
  ASSERT_NE(view.find("Sky Sport News"), std::string::npos) << view;
  w.Dialogs.PrintTo = output;
  w.Window().ActionFor(form.mPrint2)->trigger();
  EXPECT_EQ(w.Dialogs.Messages.size(), 1u) << w.Dialogs.LastText();
  EXPECT_EQ(w.Dialogs.PrintDialogTitles, std::vector<std::string>{"Print"});
  EXPECT_EQ(form.Rtb.Text(), view);

  // Two A4 pages, in the list's font.
  const std::string pdf = test::ReadBytes(output);
  const std::vector<test::PdfPageBox> boxes = test::PdfPageBoxes(pdf);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NEAR(boxes[0].Width, 595, 1);
  EXPECT_NEAR(boxes[0].Height, 842, 1);
  const std::vector<std::string> fonts = test::PdfFontNames(pdf);
  EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(), [](const std::string& name) {
    return name.find("CourierNew") != std::string::npos ||
           name.find("LiberationMono") != std::string::npos;
  })) << ::testing::PrintToString(fonts);
#ifdef _WIN32
  GTEST_SKIP() << "where the words stand is read by poppler's pdftotext, a Linux program: "
                  "checked by the Linux build";
#endif

  const std::string info = Command("pdfinfo '" + output + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +2\n"))) << info;
  // "Courier New" where the system maps it, as to Debian's Liberation Mono.
  if (QFontInfo(QFont(QStringLiteral("Courier New"))).family() ==
      QLatin1String("Liberation Mono")) {
    const std::string fonts = Command("pdffonts '" + output + "'");
    EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
  }
  std::vector<Page> pages = test::ReadPdfWords(Command("pdftotext -bbox '" + output + "' -"));
  ASSERT_EQ(pages.size(), 2u);

  std::string printed;
  for (Page& page : pages) {
    // Reading order: line by line from the top, each line from the left.
    std::stable_sort(page.Words.begin(), page.Words.end(), [](const Word& a, const Word& b) {
      if (std::abs(a.YMin - b.YMin) > 2) return a.YMin < b.YMin;
      return a.XMin < b.XMin;
    });
    ASSERT_FALSE(page.Words.empty());
    double left = page.Width, top = page.Height, right = 0, bottom = 0;
    for (const Word& word : page.Words) {
      left = std::min(left, word.XMin);
      top = std::min(top, word.YMin);
      right = std::max(right, word.XMax);
      bottom = std::max(bottom, word.YMax);
      printed += word.Text + " ";
    }
    // Lines start at the left margin; nothing above the top margin.
    EXPECT_NEAR(left, kMarginPoints, 0.5);
    EXPECT_GE(top, kMarginPoints - 0.5);
    EXPECT_LE(right, page.Width - kMarginPoints + 0.5);
    EXPECT_LE(bottom, page.Height - kMarginPoints + 0.5);
  }
  // The title's box starts at the top margin, lower by the font's leading at most.
  EXPECT_LE(pages[0].Words[0].YMin, kMarginPoints + 3);
  // The first page is full: its last line with words ends within two lines of
  // the bottom margin (the line after it may be an empty one).
  double firstBottom = 0;
  for (const Word& word : pages[0].Words) firstBottom = std::max(firstBottom, word.YMax);
  const double lineHeight = pages[0].Words[0].YMax - pages[0].Words[0].YMin;
  EXPECT_GT(firstBottom, pages[0].Height - kMarginPoints - 2 * lineHeight);

  // Lines are spaced as in the view: from one channel's line to the next as
  // many line heights as the view has lines between them, programme lines
  // (whose list lines end in CR LF) counting one each.
  {
    const std::vector<Word>& words = pages[0].Words;
    const auto topOf = [&](const std::string& text) {
      for (const Word& word : words)
        if (word.Text == text) return word.YMin;
      return -1.0;
    };
    // One line's height: the smallest step between two printed lines (the
    // header's lines are single-spaced in any case).
    std::vector<double> tops;
    for (const Word& word : words) tops.push_back(word.YMin);
    std::sort(tops.begin(), tops.end());
    double pitch = 0;
    for (std::size_t i = 1; i < tops.size(); ++i) {
      const double step = tops[i] - tops[i - 1];
      if (step > 1 && (pitch == 0 || step < pitch)) pitch = step;
    }
    const double ch1 = topOf("Ch1");
    std::string shown = view;
    std::erase(shown, '\r');
    // The next channel's line, and its first word as printed.
    const std::size_t from = shown.find("Ch1 "), to = shown.find("\nCh", from) + 1;
    ASSERT_NE(to, 0u);
    const std::string next = shown.substr(to, shown.find(' ', to) - to);
    const auto linesBetween = std::count(shown.begin() + from, shown.begin() + to, '\n');
    ASSERT_GT(linesBetween, 2) << "the programme lines of 10744 H";
    EXPECT_NEAR(topOf(next) - ch1, linesBetween * pitch, 1.0) << next << ", pitch " << pitch;
  }

  const std::string header = form.ReportHeader(3108);
  const std::vector<std::string> got = Words(printed), want = Words(header + view);
  EXPECT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "word " << i;

  // The columns as on a terminal: tabs stop every eight characters, as in the
  // view and the exported document.
  const test::ColumnCheck columns = test::CheckColumns(pages, header + view, kTabColumns, 0.3);
  EXPECT_TRUE(columns.Misplaced.empty()) << ::testing::PrintToString(columns.Misplaced);
  EXPECT_GT(columns.CheckedAfterTab, 20);
  EXPECT_GT(columns.Checked, static_cast<int>(want.size()) / 2);
  EXPECT_NEAR(columns.CharWidth, 6.0, 0.05) << "Courier New 10 pt or its metric twin";
}

TEST(PrintPdfTest, CourierNewIsOfferedWhereTheSystemMapsIt) {
  TestApplication();
  const QString mapped = QFontInfo(QFont(QStringLiteral("Courier New"))).family();
  if (mapped != QLatin1String("Liberation Mono"))
    GTEST_SKIP() << "Courier New maps to " << mapped.toStdString() << ", not Liberation Mono";
  EXPECT_TRUE(PrintFontFamilies().contains(QStringLiteral("Courier New")));
  ScriptedDialogs dialogs;
  QtShell shell(dialogs, nullptr, "");
  const std::vector<std::string> names = shell.PrinterFontNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Courier New"), names.end());
}

TEST(PrintPdfTest, APrinterThatCannotStartFailsAndThePrintSaysNothing) {
  test::TempFolder work;
  BundledWindow w;
  ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w));
  w.Dialogs.PrintTo = work.File("missing/print.pdf");
  DialogSettings settings;
  ASSERT_TRUE(w.Composed->Shell().ShowPrinter(settings));
  PrintJob job;
  job.Text = "x";
  job.FontName = "Courier New";
  EXPECT_THROW(w.Composed->Shell().PrintDocument(job), AppError);

  FrmMain& form = w.Window().Form();
  const std::string view = form.Rtb.Text();
  w.Window().ActionFor(form.mPrint2)->trigger();
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
  EXPECT_EQ(w.Dialogs.PrintDialogTitles.size(), 2u);
  EXPECT_EQ(form.Rtb.Text(), view);
}

}  // namespace
}  // namespace mxv::test
