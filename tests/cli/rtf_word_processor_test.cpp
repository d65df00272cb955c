// A real word processor reads the exported document with the exact text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "channellist/channel_view.h"
#include "cli/cli_app.h"
#include "devicefile/device_file.h"
#include "platform/files.h"
#include "platform/local_date.h"
#include "support/form_fixture.h"
#include "support/pdf_layout.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// std::system returns the shell's exit status, and "command -v" exits with 0 only when soffice is
// found on PATH; its output is discarded.
bool HasSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// Without the BOM, without CR, without trailing line ends.
std::string Normalized(const std::string& text) {
  // rfind with position 0 only matches at the start, so a UTF-8 byte order mark is cut off there
  // and nowhere else.
  std::string out = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
  std::string plain;
  for (char c : out)
    if (c != '\r') plain += c;
  while (!plain.empty() && plain.back() == '\n') plain.pop_back();
  return plain;
}

// Every test starts from the default step and an Astra list whose channel names hold Windows-1252
// bytes, so export and view both have to convert the encoding.
class RtfWordProcessorTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    // Umlauts and the registered sign in the list, as Windows-1252 bytes.
    AddSatellite("Astra",
                 "10744\tH\t22000\t5/6\tDVB-S\r\n\tM\xFCnchen TV \xAE\r\n\t\xC4rger \xDF\r\n");
  }
  // The exit code is checked with a non-fatal EXPECT and stderr is printed on failure; only stdout
  // is returned, for comparing with the exported text.
  std::string Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunCli(args, "mxv316-cli", out, err);
    EXPECT_EQ(code, kExitOk) << err.str();
    return out.str();
  }
};

TEST_F(RtfWordProcessorTest, LibreOfficeReadsTheExactTextInEnglishAndGerman) {
  if (!HasSoffice()) GTEST_SKIP() << "soffice (Debian libreoffice-writer-nogui) is not installed";
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (auto& name : plan.SatelliteNames) name = "unused";
  // Slot 1 carries the name given to AddSatellite in SetUp, so the channel in slot 7 resolves
  // against that list.
  plan.SatelliteNames[1] = "Astra";
  plan.BandIndexes = {0, 1, 2, 3, 0, 0};
  plan.Channels[7] = {2, 994};  // 10744 H on Astra
  plan.Stamp = 815;
  program.Write("in.hex", EncodeDeviceFile(plan));
  const std::string in = (fs::path(program.Path()) / "in.hex").string();

  struct Case {
    std::string Language;
    std::string Title;
    std::string Date;
  };
  // The title and date prefix are what each language's export puts above the channel view.
  const Case cases[] = {{"en", "MXV316 - Configuration settings", "Date: "},
                        {"de", "MXV316 - Konfigurationseinstellungen", "Datum: "}};
  std::string files;
  for (const Case& c : cases) {
    const std::string out = (fs::path(program.Path()) / (c.Language + ".rtf")).string();
    Run({"--data", program.Path(), "--lang", c.Language, "export", in, out});
    // Each path is single-quoted and space-separated, so both files go into a single soffice
    // command line.
    files += " '" + out + "'";
  }
  // One start of LibreOffice for both documents, with a profile of its own.
  const std::string outDir = (fs::path(program.Path()) / "txt").string();
  // The text filter writes UTF-8 into outDir, naming each result after its input's stem (en.txt,
  // de.txt); timeout stops a hung soffice after 600 seconds.
  const std::string command =
      "timeout 600 soffice -env:UserInstallation=file://" + program.Path() +
      "/lo-profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" + outDir + "'" +
      files + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // The date line is built from the local date of this run, in the format the report uses.
  const std::string today = FormatReportDate(LocalDate(std::chrono::system_clock::now()));
  for (const Case& c : cases) {
    const std::string view = Run({"--data", program.Path(), "--lang", c.Language, "view", in});
    // The view must already show the umlaut and the registered sign as UTF-8, or comparing it with
    // the export would prove nothing.
    ASSERT_NE(view.find("M\xC3\xBCnchen TV \xC2\xAE"), std::string::npos) << view;
    // The export's text should equal the title, the date line, 75 dashes and a blank line,
    // followed by the view verbatim; Normalized removes BOM, CR and trailing-newline differences
    // on both sides.
    const std::string expected =
        c.Title + "\n" + c.Date + today + "\n" + std::string(75, '-') + "\n\n" + view;
    EXPECT_EQ(Normalized(program.Read("txt/" + c.Language + ".txt")), Normalized(expected))
        << c.Language;
  }
}

// The word processor lines the columns up as a terminal shows the view: its
// tab stops are eight characters of the document's font apart, not its own
// half inch.
TEST_F(RtfWordProcessorTest, LibreOfficeLinesTheColumnsUpAsTheView) {
  if (!HasSoffice()) GTEST_SKIP() << "soffice (Debian libreoffice-writer-nogui) is not installed";
  if (test::CommandOutput("command -v pdftotext").empty())
    GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
  // Lines of one and two tabs, after texts shorter and longer than a stop.
  AddSatellite("Hotbird",
               "11034\tV\t27500\t3/4\tDVB-S2\r\n\tRai 1\r\n\t\tRai 2\r\n\tab\tcd\r\n"
               "\t12345678\tx\r\n");
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (auto& name : plan.SatelliteNames) name = "unused";
  plan.SatelliteNames[1] = "Astra";
  plan.SatelliteNames[2] = "Hotbird";
  plan.BandIndexes = {0, 1, 0, 0, 0, 0};
  plan.Channels[7] = {2, 994};   // 10744 H on Astra
  plan.Channels[9] = {3, 1284};  // 11034 V on Hotbird
  plan.Stamp = 815;
  program.Write("in.hex", EncodeDeviceFile(plan));
  const std::string in = (fs::path(program.Path()) / "in.hex").string();
  const std::string out = (fs::path(program.Path()) / "tabs.rtf").string();
  Run({"--data", program.Path(), "--lang", "en", "export", in, out});
  const std::string view = Run({"--data", program.Path(), "--lang", "en", "view", in});
  // A line with two tabs in a row must survive into the view, so the column check covers
  // consecutive stops.
  ASSERT_NE(view.find("\t\tRai 2"), std::string::npos) << view;

  const std::string outDir = (fs::path(program.Path()) / "pdf").string();
  // The RTF becomes pdf/tabs.pdf, whose word boxes pdftotext -bbox then reports.
  const std::string command = "timeout 600 soffice -env:UserInstallation=file://" + program.Path() +
                              "/lo-profile --headless --convert-to pdf --outdir '" + outDir +
                              "' '" + out + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<test::PdfPage> pages =
      test::ReadPdfWords(test::CommandOutput("pdftotext -bbox '" + outDir + "/tabs.pdf' -"));
  ASSERT_FALSE(pages.empty());

  const std::string today = FormatReportDate(LocalDate(std::chrono::system_clock::now()));
  const std::string text = "MXV316 - Configuration settings\nDate: " + today + "\n" +
                           std::string(75, '-') + "\n\n" + view;
  // Each word's position on the pages is checked against the column that the text and kTabColumns
  // give it, within a tolerance of 0.3.
  const test::ColumnCheck columns = test::CheckColumns(pages, text, kTabColumns, 0.3);
  EXPECT_TRUE(columns.Misplaced.empty()) << ::testing::PrintToString(columns.Misplaced);
  // At least eight words that follow a tab must have been checked, so passing cannot come from
  // checking no tabbed words.
  EXPECT_GE(columns.CheckedAfterTab, 8);
  // Courier advances 0.6 em per character, so a 10 pt monospaced font measures 6 pt per character.
  EXPECT_NEAR(columns.CharWidth, 6.0, 0.05) << "Courier New 10 pt or its metric twin";
}

}  // namespace
}  // namespace mxv::test
