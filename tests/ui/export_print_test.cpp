/*
 * Tests the main form's channel-list export to RTF and its printing against the recording shell of
 * SessionTest. Dialogs take their results from shell.Files, where nullopt is a cancelled dialog,
 * and message boxes take their answers from shell.Answers. The shell records every box, dialog and
 * print job for the checks. Each test starts with a view of two channels holding UTF-8 characters,
 * a tab and a blank line, and the session date shows as 03-07-2026. RtfText and WithLf reduce the
 * written file and the expected text to comparable bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/cp1252.h"
#include "session_fixture.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// The text of one of our RTF documents: paragraphs as LF, escapes decoded,
// as Windows-1252 bytes.
std::string RtfText(const std::string& rtf) {
  // Everything before the first "\fs20 " is RTF preamble and is skipped; a file without it yields
  // "<no body>", so any comparison fails.
  const std::string start = "\\fs20 ";
  std::size_t i = rtf.find(start);
  if (i == std::string::npos) return "<no body>";
  std::string out;
  for (i += start.size(); i < rtf.size(); ++i) {
    // "\par" with its CRLF becomes one LF; i moves 5 here and 1 in the loop, consuming all six
    // characters.
    if (rtf.compare(i, 6, "\\par\r\n") == 0) {
      out += '\n';
      i += 5;
    } else if (rtf.compare(i, 5, "\\tab ") == 0) {
      out += '\t';
      i += 4;
    } else if (rtf.compare(i, 2, "\\'") == 0) {
      // A hex escape such as \'e9 becomes the single byte 0xE9; i += 3 plus the loop step skips
      // the backslash, the quote and both digits.
      out += static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else if (rtf[i] == '\\') {
      // Any other backslash takes the next character literally, so "\{" gives "{".
      out += rtf[++i];
    } else if (rtf[i] == '}') {
      // An unescaped closing brace ends the document body.
      break;
    } else {
      out += rtf[i];
    }
  }
  return out;
}

// Drops a CR only when an LF follows it, so "a\r\nb" becomes "a\nb" while a lone CR stays.
std::string WithLf(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

class ExportPrintTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Boxes shown during session setup are cleared so each test sees only its own.
    shell.Messages.clear();
    // UTF-8 ü and ® with CRLF, a tab and an empty line give the export every escape RtfText
    // decodes.
    form->Rtb.SetText("Ch1: Astra 11362 V\r\n\tM\xC3\xBCnchen TV \xC2\xAE\r\n\r\nCh2: --\r\n");
  }
  // A file in the program's folder, where program.Read and program.Exists look.
  std::string Target(const std::string& name = "list.rtf") const {
    return (fs::path(program.Path()) / name).string();
  }
  // The path is queued before the click so the save dialog returns it.
  void Export(const std::string& path) {
    shell.Files.push_back(path);
    form->mExp_Click();
  }
  std::string Header(const std::string& title, const std::string& date) const {
    // Title, date line, a rule of 75 dashes and a blank line, each ended by CRLF.
    return title + "\r\n" + date + "\r\n" + std::string(75, '-') + "\r\n\r\n";
  }
};

TEST_F(ExportPrintTest, ReportHeaderInEachLanguageAndDate) {
  struct Case {
    int Language;
    CalendarDate Date;
    int Title;
    std::string Header;
  };
  // Language 1 is English and 0 German; the date is month-day-year with padding, so {2026, 3, 7}
  // shows 03-07-2026. Titles 3105 and 3108 give the same English title.
  const Case cases[] = {
      {1, {2026, 3, 7}, 3105, Header("MXV316 - Configuration settings", "Date: 03-07-2026")},
      {1, {2031, 12, 31}, 3108, Header("MXV316 - Configuration settings", "Date: 12-31-2031")},
      {0, {2026, 10, 1}, 3105, Header("MXV316 - Konfigurationseinstellungen", "Datum: 10-01-2026")},
  };
  for (const Case& c : cases) {
    form->mLng_Click(c.Language);
    shell.Date = c.Date;
    EXPECT_EQ(form->ReportHeader(c.Title), c.Header);
  }
}

TEST_F(ExportPrintTest, ExportWritesHeaderAndListAndKeepsLfInTheView) {
  const std::string before = ViewText();
  Export(Target());
  // The file holds the header and view with LF and Windows-1252 bytes, so the UTF-8 expectation is
  // converted the same way.
  EXPECT_EQ(
      RtfText(program.Read("list.rtf")),
      Utf8ToCp1252(WithLf(Header("MXV316 - Configuration settings", "Date: 03-07-2026") + before)));
  // The view keeps its former text with CRLF reduced to LF, and the header does not remain in it.
  EXPECT_EQ(ViewText(), WithLf(before));
  EXPECT_EQ(form->Rtb.SelStart(), 0);
  EXPECT_EQ(form->Rtb.SelLength(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Channel list saved successfull."});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // The folder is remembered with a trailing separator, the file name without a folder.
  EXPECT_EQ(form->State().LastFolder, program.Path() + test::kSeparator);
  EXPECT_EQ(form->State().LastFileName, "list.rtf");
  ASSERT_EQ(shell.Dialogs.size(), 1u);
  EXPECT_EQ(shell.Dialogs[0].Filter, "*.rtf (Channel list)|*.rtf|*.* (all Files)|*.*");
  EXPECT_EQ(shell.Dialogs[0].DialogTitle, "Save Channel List");
}

TEST_F(ExportPrintTest, AnEmptyViewExportsTheHeaderAlone) {
  form->mLng_Click(0);
  shell.Messages.clear();
  form->Rtb.SetText("");
  Export(Target());
  // The header is ASCII, so no Windows-1252 conversion is needed here.
  EXPECT_EQ(RtfText(program.Read("list.rtf")),
            WithLf(Header("MXV316 - Konfigurationseinstellungen", "Datum: 03-07-2026")));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Transponderliste erfolgreich gespeichert."});
  EXPECT_EQ(ViewText(), "");
}

TEST_F(ExportPrintTest, OverwriteAnswers) {
  struct Case {
    std::vector<MsgAnswer> Answers;
    int Dialogs;
    bool Written;
    std::size_t Messages;  // 3008 for each answer, then 3010 when written
  };
  // Yes writes and Cancel stops; No opens the save dialog again for another name. No then Yes
  // gives two dialogs, two questions and the success message: three boxes.
  const Case cases[] = {
      {{MsgAnswer::kYes}, 1, true, 2},
      {{MsgAnswer::kCancel}, 1, false, 1},
      {{MsgAnswer::kNo, MsgAnswer::kCancel}, 2, false, 2},
      {{MsgAnswer::kNo, MsgAnswer::kYes}, 2, true, 3},
  };
  for (const Case& c : cases) {
    program.Write("list.rtf", "old");
    shell.Messages.clear();
    shell.Dialogs.clear();
    shell.Answers = {c.Answers.begin(), c.Answers.end()};
    // One dialog result is queued for each dialog the case expects.
    for (int d = 0; d < c.Dialogs; ++d) shell.Files.push_back(Target());
    form->mExp_Click();
    EXPECT_EQ(static_cast<int>(shell.Dialogs.size()), c.Dialogs);
    EXPECT_EQ(program.Read("list.rtf") != "old", c.Written);
    ASSERT_EQ(shell.Messages.size(), c.Messages);
    EXPECT_EQ(shell.Messages[0].Text, "File exists! Overwrite it?");
    EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
    EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNoCancelDefaultNo);
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
    EXPECT_EQ(ViewText().find("MXV316 - Configuration"), std::string::npos);
  }
}

TEST_F(ExportPrintTest, CancelWritesNothingAndShowsNothing) {
  // A nullopt result is a cancelled save dialog.
  shell.Files.push_back(std::nullopt);
  form->mExp_Click();
  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_FALSE(program.Exists("list.rtf"));
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

TEST_F(ExportPrintTest, AFailureKeepsTheOldFileAndNamesTheChosenOne) {
  struct Case {
    int Language;
    std::string Cancelled;
  };
  const Case cases[] = {{1, "Saving channel list canceled."},
                        {0, "Speichern Transponderliste abgebrochen."}};
  for (const Case& c : cases) {
    form->mLng_Click(c.Language);
    // A file inside "list.rtf" makes that name a folder, so writing the export there fails after
    // the overwrite question is answered Yes.
    program.Write("list.rtf/inside", "a folder where the file should be");
    const std::string before = ViewText();
    shell.Messages.clear();
    shell.Answers = {MsgAnswer::kYes};
    Export(Target());
    ASSERT_EQ(shell.Messages.size(), 2u);
    const auto& box = shell.Messages[1];
    EXPECT_EQ(box.Caption, form->Caption + " - [Error]");
    EXPECT_EQ(box.Icon, MsgIcon::kInformation);
    // The error text begins with "75" and message 3023, names the chosen path and ends with ".  "
    // and the language's cancel note.
    EXPECT_EQ(box.Text.rfind("75" + form->GetMessageText(3023), 0), 0u) << box.Text;
    EXPECT_NE(box.Text.find(Target()), std::string::npos) << box.Text;
    EXPECT_EQ(box.Text.substr(box.Text.size() - c.Cancelled.size() - 3), ".  " + c.Cancelled);
    EXPECT_EQ(program.Read("list.rtf/inside"), "a folder where the file should be");
    // The folder still holds only its one file, so nothing was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(program.Path() + "/list.rtf"),
                            fs::directory_iterator()),
              1);
    EXPECT_EQ(ViewText(), WithLf(before));
    // A failed export remembers no file name.
    EXPECT_EQ(form->State().LastFileName, "");
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  }
}

TEST_F(ExportPrintTest, ErrorBoxCaptionAndTextByKindAndLanguage) {
  struct Case {
    int Language;
    AppError Error;
    std::string Caption;
    std::string Text;
  };
  // Error 2023 changes caption and text with the language; error 61 keeps "[Error]" in German,
  // gains a period after its description and ends with the cancel note.
  const Case cases[] = {
      {1, AppError(2023, "Main Form", "Own."), " - [Error]", "2023: Error in Main Form\r\nOwn."},
      {0, AppError(2023, "Main Form", "Own."), " - [Fehler]", "2023: Fehler in Main Form\r\nOwn."},
      {1, AppError(61, "File", "Disk full"), " - [Error]",
       "61: Error in File\r\nDisk full.  Saving channel list canceled."},
      {0, AppError(61, "File", "Disk full"), " - [Error]",
       "61: Fehler in File\r\nDisk full.  Speichern Transponderliste abgebrochen."},
  };
  for (const Case& c : cases) {
    form->mLng_Click(c.Language);
    EXPECT_EQ(form->ExportErrorCaption(c.Error), form->Caption + c.Caption);
    EXPECT_EQ(form->ExportErrorText(c.Error), c.Text);
  }
}

TEST_F(ExportPrintTest, PrintingAnEmptyViewSays3021AndOpensNoDialog) {
  form->Rtb.SetText("");
  form->mPrint2_Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Control window is empty, print can't start!"});
  EXPECT_TRUE(shell.Dialogs.empty());
  EXPECT_TRUE(shell.Printed.empty());
}

TEST_F(ExportPrintTest, ACancelledPrinterDialogSays3022) {
  shell.Files.push_back(std::nullopt);
  form->mPrint2_Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Print process canceled!"});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_TRUE(shell.Printed.empty());
}

TEST_F(ExportPrintTest, PrintSendsHeaderAndViewAndGivesTheViewBack) {
  struct Case {
    std::vector<std::string> Fonts;
    std::string Font;
    bool Fails;
  };
  // Courier New is used when the printer has it, otherwise Arial; the third case makes the print
  // fail.
  const Case cases[] = {
      {{"Arial", "Courier New", "Times New Roman"}, "Courier New", false},
      {{"Arial", "Times New Roman"}, "Arial", false},
      {{"Courier New"}, "Courier New", true},
  };
  for (const Case& c : cases) {
    shell.Messages.clear();
    shell.Dialogs.clear();
    shell.Printed.clear();
    shell.PrinterFonts = c.Fonts;
    // Set only for the failing case and reset at the end of the loop, so later cases print.
    if (c.Fails) shell.PrintFailure = AppError(482, "Printer", "Printer error");
    form->Rtb.FontName = "View Font";
    form->Rtb.FontSize = 9;
    form->Rtb.SetSelStart(5);
    form->Rtb.SetSelLength(4);
    const std::string before = ViewText();
    shell.Files.push_back("printer");
    form->mPrint2_Click();
    // A failed print shows no box either.
    EXPECT_TRUE(shell.Messages.empty());
    ASSERT_EQ(shell.Dialogs.size(), 1u);
    EXPECT_EQ(shell.Dialogs[0].Flags, 264);
    EXPECT_FALSE(shell.Dialogs[0].PrinterDefault);
    if (c.Fails) {
      EXPECT_TRUE(shell.Printed.empty());
    } else {
      ASSERT_EQ(shell.Printed.size(), 1u);
      const PrintJob& job = shell.Printed[0];
      // The job text keeps CRLF; only the file export converts line ends.
      EXPECT_EQ(job.Text, Header("MXV316 - Configuration settings", "Date: 03-07-2026") + before);
      EXPECT_EQ(job.FontName, c.Font);
      EXPECT_EQ(job.FontSize, 10);
      for (double m : {job.LeftMargin, job.TopMargin, job.RightMargin, job.BottomMargin})
        EXPECT_NEAR(m, 1152, 0.01);
    }
    // In every case the view gets back its text, font, size and selection.
    EXPECT_EQ(ViewText(), before);
    EXPECT_EQ(form->Rtb.FontName, "View Font");
    EXPECT_EQ(form->Rtb.FontSize, 9);
    EXPECT_EQ(form->Rtb.SelStart(), 5);
    EXPECT_EQ(form->Rtb.SelLength(), 4);
    shell.PrintFailure.reset();
  }
}

TEST(InchToTwipsTest, Values) {
  // With 1440 twips per inch, 0.8 inch gives 1152.
  EXPECT_FLOAT_EQ(InchToTwips(0.8f), 1152.0f);
  EXPECT_FLOAT_EQ(InchToTwips(1.0f), 1440.0f);
  EXPECT_FLOAT_EQ(InchToTwips(0.0f), 0.0f);
}

}  // namespace
}  // namespace mxv::test
