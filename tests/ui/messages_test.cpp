/*
 * Checks GetMessageText against a table of message numbers and language constants. Each row gives
 * a number, a language and the exact text expected. The rows cover German, English and Czech
 * texts, multi-line questions joined by "\r\n", and empty text for the out-of-range languages 3
 * and -1. They also show that 4099 in Czech gives the same text as 3009 in English. A second test
 * walks every number from 3000 to 5099 and requires Czech to return the English text each time.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

namespace mxv {
namespace {

// One row: message number, language constant, expected text.
struct MessageCase {
  int Number;
  int Language;
  const char* Expected;
};

class MessageTextTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTextTest, LooksUpTheColumnOfTheLanguage) {
  const MessageCase& c = GetParam();
  // The number comes first, then the language.
  EXPECT_EQ(GetMessageText(c.Number, c.Language), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageTextTest,
    ::testing::Values(MessageCase{3107, kEnglish, "File information:  "},
                      MessageCase{3107, kGerman, "Datei-Informationen:  "},
                      MessageCase{3109, kCzech, "Frequency steps:  "},
                      MessageCase{3109, kGerman, "Frequenzraster:  "},
                      MessageCase{3001, kGerman,
                                  "Geänderter LNB-Eingang wurde in Kanalliste verwendet.\r\n"
                                  "Betroffene Einträge löschen?"},
                      // The second line of 3002 reads "Eintröge" in German, as the table has it.
                      MessageCase{3002, kGerman,
                                  "Geänderte Satellitenebene wurde in Kanalliste verwendet.\r\n"
                                  "Betroffene Eintröge löschen?"},
                      MessageCase{3003, kEnglish,
                                  "LNB input is not used! Please select an other one!\r\n"
                                  "Channel will not be added!"},
                      MessageCase{3024, kEnglish, " - [Error]"},
                      MessageCase{3026, kEnglish,
                                  "Settings changed since they were last saved or loaded!\r\n"
                                  "Save them as a project?"},
                      MessageCase{3026, kGerman,
                                  "Einstellungen seit dem letzten Speichern oder Laden "
                                  "geändert!\r\nAls Projekt speichern?"},
                      MessageCase{3023, kGerman, ": Fehler in "},
                      MessageCase{3105, kGerman, "MXV316 - Konfigurationseinstellungen"},
                      MessageCase{3108, kEnglish, "MXV316 - Configuration settings"},
                      MessageCase{5000, kGerman, "Satellit für LNB-Eingang wählen"},
                      MessageCase{5007, kCzech, "select output transponder"},
                      MessageCase{4008, kGerman, "Kanalplan prüfen"},
                      MessageCase{4008, kCzech, "Plan check"},
                      MessageCase{3028, kGerman, "…und %1 weitere"},
                      MessageCase{4061, kEnglish, "Note"},
                      MessageCase{3009, kEnglish, "An unknown error occured!"},
                      MessageCase{4099, kCzech, "An unknown error occured!"},
                      MessageCase{3009, kGerman, "Ein unbekannter Fehler ist aufgetreten!"},
                      MessageCase{3107, 3, ""}, MessageCase{3107, -1, ""}),
    [](const auto& info) {
      // The name is the number, a language code ("none" for anything else) and the row index. For
      // example, rows 22 and 23 are both 3107 with no language, giving "3107_none22" and
      // "3107_none23"; the index keeps such names unique, which gtest requires.
      const int lang = info.param.Language;
      return std::to_string(info.param.Number) + "_" +
             (lang == kGerman    ? "de"
              : lang == kEnglish ? "en"
              : lang == kCzech   ? "cz"
                                 : "none") +
             std::to_string(info.index);
    });

TEST(MessageTextTest, CzechReadsTheEnglishColumnForEveryNumber) {
  // Covers 3000 to 5099. ASSERT stops at the first mismatch, and streaming n names the failing
  // number.
  for (int n = 3000; n < 5100; ++n) {
    ASSERT_EQ(GetMessageText(n, kCzech), GetMessageText(n, kEnglish)) << n;
  }
}

}  // namespace
}  // namespace mxv
