/*
 * Holds one compile-time table of numbered message texts, each with an English and a German
 * column, and turns a message number plus a language index into text. The table stays sorted by
 * number, and a static_assert rejects any build that breaks this, so that GetMessageText can find
 * entries by binary search. Callers fetch a text first and then pass it to WithValues, which fills
 * in its numbered "%1", "%2" marks. The table is read-only and has no state that changes while the
 * program runs.
 */
#include "ui/messages.h"

#include <algorithm>
#include <array>

namespace mxv {
namespace {

// One row of the table. Both texts point at string literals with static storage, so the pointers
// stay valid for the whole run and can be turned into std::string at any time.
struct Message {
  // The key for the lookup. Numbers must rise strictly from row to row, but the texts may repeat:
  // 3105 and 3108 hold the same wording.
  int Number;
  // The English column also serves Czech, because GetMessageText picks German only for kGerman.
  // Texts may hold "\r\n" line breaks and %n marks for WithValues.
  const char* English;
  const char* German;
};

// Sorted by number for the binary search below.
constexpr std::array kMessages = {
    Message{
        3001, "Changed LNB input was used in channel list.\r\nDelete involved entries?",
        "Geänderter LNB-Eingang wurde in Kanalliste verwendet.\r\nBetroffene Einträge löschen?"},
    Message{
        3002, "Changed satellite band was used in channel list.\r\nDelete involved entries?",
        "Geänderte Satellitenebene wurde in Kanalliste verwendet.\r\nBetroffene Eintröge löschen?"},
    Message{3003,
            "LNB input is not used! Please select an other one!\r\nChannel will not be added!",
            "LNB-Eingang wird nicht benutzt! Bitte Auswahl ändern!\r\nTransponder wird nicht "
            "hinzugefügt!"},
    Message{3004, "Input frequency isn't a number, retry input!",
            "Eingegebene Frequenz ist keine Zahl, wiederholen!"},
    Message{3005, "Input frequency is out of range, retry input!",
            "Eingegebene Frequenz außerhalb des gültigen Bereiches, wiederholen!"},
    Message{3006, "Last channel reached choose another one.",
            "Letzter Kanal erreicht, bitte einen Anderen wählen."},
    Message{3007, "Selected Tranponder not applicable, choose another one.",
            "Transponder ist nicht verfügbar, bitte einen Anderen wählen."},
    Message{3008, "File exists! Overwrite it?", "Datei existiert bereits! Überschreiben?"},
    Message{3010, "Channel list saved successfull.", "Transponderliste erfolgreich gespeichert."},
    Message{3011, "Saving channel list canceled.", "Speichern Transponderliste abgebrochen."},
    Message{3012, "Channel list is not empty! Overwrite it?",
            "Transponderlister nicht leer! Überschreiben?"},
    Message{3013, "Settings loaded successfull.", "Einstellungen erfolgreich geladen."},
    Message{3014, "Loading settings canceled.", "Laden Einstellungen abgebrochen."},
    Message{3015, "Settings saved successfull.", "Einstellungen erfolgreich gespeichert."},
    Message{3016, "Saving settings canceled.", "Speichern Einstellungen abgebrochen."},
    Message{3017, "Wrong File, choose another one!", "Fehlerhafte Datei, bitte andre wählen!"},
    Message{3018, "No entry selected. Action canceled!",
            "Kein Eintrag gewählt. Aktion abgebrochen!"},
    Message{3019, "Data saved successfull.", "Daten erfolgreich gespeichert."},
    Message{3020, "Saving data canceled.", "Daten speichern abgebrochen."},
    Message{3021, "Control window is empty, print can't start!",
            "Fenster ist leer, Druck kann nicht starten!"},
    Message{3022, "Print process canceled!", "Druckvorgang abgebrochen!"},
    Message{3023, ": Error in ", ": Fehler in "},
    Message{3024, " - [Error]", " - [Fehler]"},
    Message{3025, "SAT polarization not available! Please select an other one!",
            "Polarisationsebene nicht verfügbar, bitte andere wählen!"},
    Message{3026,
            "Settings changed since they were last saved or loaded!\r\nSave them as a project?",
            "Einstellungen seit dem letzten Speichern oder Laden geändert!\r\nAls Projekt "
            "speichern?"},
    Message{3027, "The channel plan has errors:\r\n\r\n%1\r\nWrite the device file anyway?",
            "Der Kanalplan enthält Fehler:\r\n\r\n%1\r\nDie Gerätedatei trotzdem schreiben?"},
    Message{3028, "…and %1 more", "…und %1 weitere"},
    Message{3029,
            "The frequency step %1 has no output for these channels:\r\n\r\n%2\r\n\r\nSwitch "
            "and remove them?",
            "Der Frequenzraster %1 hat keinen Ausgang für diese Kanäle:\r\n\r\n%2\r\n\r\n"
            "Umschalten und die Kanäle entfernen?"},
    Message{3030,
            "No LNB input receives %1, %2, and none is unused.\r\nSet an input to this "
            "satellite and band first. Channel will not be added!",
            "Kein LNB-Eingang empfängt %1, %2, und keiner ist unbenutzt.\r\nBitte zuerst einen "
            "Eingang auf diesen Satelliten und dieses Band stellen. Transponder wird nicht "
            "hinzugefügt!"},
    Message{3100, "Save Channel List", "Speichern Transponderliste"},
    Message{3101, "Open Config File", "Öffnen Projekt-Datei"},
    Message{3102, "Save Config File", "Speichern Projekt-Datei"},
    Message{3103, "Open Data File", "Öffnen Daten-Datei"},
    Message{3104, "Save Data File", "Speichern Daten-Datei"},
    Message{3105, "MXV316 - Configuration settings", "MXV316 - Konfigurationseinstellungen"},
    Message{3106, "Date: ", "Datum: "},
    Message{3107, "File information:  ", "Datei-Informationen:  "},
    Message{3108, "MXV316 - Configuration settings", "MXV316 - Konfigurationseinstellungen"},
    Message{3109, "Frequency steps:  ", "Frequenzraster:  "},
    Message{3110, "Save Plan Picture", "Speichern Kanalplan-Bild"},
    Message{4000, "File", "Datei"},
    Message{4001, "Load Project", "Öffnen Project"},
    Message{4002, "Save Project", "Speichern Project"},
    Message{4003, "Load MXV - Hex - File", "Öffnen MXV - Hex - Datei"},
    Message{4004, "Save MXV - Hex - File", "Speichern MXV - Hex - Datei"},
    Message{4005, "Export to RichTextFile", "Exportieren nach RichTextFile"},
    Message{4006, "Print", "Drucken"},
    Message{4007, "Exit", "Beenden"},
    Message{4008, "Plan check", "Kanalplan prüfen"},
    Message{4009, "Find programme", "Programm suchen"},
    Message{4010, "Frequency Step", "Frequenzraster"},
    Message{4020, "Language", "Sprache"},
    Message{4031, "Help", "Hilfe"},
    Message{4032, "About", "Info"},
    Message{4040, "Satellite LNB", "Satellit LNB"},
    Message{4041, "Satellite Band", "Satellit Band"},
    Message{4042, "Settings", "Einstellungen"},
    Message{4043, "Transponderno.", "Transpondernr."},
    Message{4044, "Selected LNB", "Gew. LNB"},
    Message{4045, "SAT Frequency", "SAT Frequenz"},
    Message{4050, "Add", "Hinzu"},
    Message{4051, "Remove", "Entf."},
    Message{4052, "Create Channellist", "Liste erstellen"},
    Message{4060, "Error", "Fehler"},
    Message{4061, "Note", "Hinweis"},
    Message{4062, "No errors and no notes.", "Keine Fehler und keine Hinweise."},
    Message{4063, "Errors: %1, notes: %2", "Fehler: %1, Hinweise: %2"},
    Message{4064, "Save Picture…", "Bild speichern…"},
    Message{4065, "Print…", "Drucken…"},
    Message{4066, "Close", "Schließen"},
    Message{4067, "%1 is free: up to %2 kS/s fit beside the used channels",
            "%1 ist frei: bis %2 kS/s passen neben die belegten Kanäle"},
    Message{4068, "Satellite|Frequency|Pol.|Symbol rate|Band|Programme",
            "Satellit|Frequenz|Pol.|Symbolrate|Band|Programm"},
    Message{4069, "Part of the programme's name", "Teil des Programmnamens"},
    Message{4070, "Programmes found: %1", "Gefundene Programme: %1"},
    Message{4071, "Plan from programmes…", "Plan aus Programmen…"},
    Message{4072, "Wanted programmes, one a line:", "Gewünschte Programme, eines pro Zeile:"},
    Message{4073, "Keep the current plan", "Aktuellen Plan behalten"},
    Message{4074, "Frequency step:", "Frequenzraster:"},
    Message{4075, "Make plan", "Plan erstellen"},
    Message{4076, "Apply", "Übernehmen"},
    Message{4077, "Add", "Hinzufügen"},
    Message{4078, "placed %1 of %2, transponders %3, inputs %4",
            "platziert %1 von %2, Transponder %3, Eingänge %4"},
    Message{4079, "Not placed:", "Nicht platziert:"},
    Message{4080, "%1: no programme of that name", "%1: kein Programm dieses Namens"},
    Message{4081, "%1: ambiguous, it may be %2", "%1: mehrdeutig, möglich sind %2"},
    Message{4082, "%1: no free output channel", "%1: kein freier Ausgangskanal"},
    Message{4083, "%1: no free input", "%1: kein freier Eingang"},
    Message{4084, "%1: does not fit without overlap", "%1: passt nicht ohne Überlappung"},
    Message{4085, "%1: no LNB delivers it", "%1: kein LNB liefert es"},
    Message{4086, "project", "Projekt"},
    Message{4087, "device data file", "Gerätedatei"},
    Message{4088, "RTF channel list", "RTF-Kanalliste"},
    Message{4089, "plan picture", "Planbild"},
    Message{4090, "The file %1 is of the kind \"%2\".\r\nReplace it with one of the kind \"%3\"?",
            "Die Datei %1 ist vom Typ \"%2\".\r\nSoll sie durch den Typ \"%3\" ersetzt werden?"},
    Message{4091, "Edit", "Bearbeiten"},
    Message{4092, "Undo", "Rückgängig"},
    Message{4093, "Redo", "Wiederholen"},
    Message{4094, "Save Project As", "Projekt speichern unter"},
    Message{4095, "Recent projects", "Zuletzt verwendete Projekte"},
    Message{4096, "%1 (not found)", "%1 (nicht gefunden)"},
    Message{4097, "Clear list", "Liste leeren"},
    Message{5000, "select Satellite for input LNB", "Satellit für LNB-Eingang wählen"},
    Message{5001, "select Satellite Band for input LNB",
            "Polarisationsebene für LNB-Eingang wählen"},
    Message{5002, "create channel list output file", "Transponderliste erstellen"},
    Message{5003, "remove tranponder from list", "Transponder von Liste entfernen"},
    Message{5004, "add/change transponder to/in list", "Transponder zu/in Liste hinzufügen/ändern"},
    Message{5005, "select input frequency", "Eingangstransponder auswählen"},
    Message{5006, "select input LNB", "LNB-Eingang auswählen"},
    Message{5007, "select output transponder", "Ausgangstransponder auswählen"},
    Message{5010, "save the picture as SVG, PNG or PDF", "Bild als SVG, PNG oder PDF speichern"},
    Message{5011, "print the picture", "Bild drucken"},
    Message{5012, "choose a finding to select its output channel",
            "Befund wählen, um seinen Ausgangskanal auszuwählen"},
    Message{5013, "the programmes whose names hold this text, letter case aside",
            "die Programme, deren Namen diesen Text enthalten, ohne Rücksicht auf Groß- und "
            "Kleinschreibung"},
    Message{5014, "Enter or a double click puts the transponder on the selected output channel",
            "Eingabetaste oder Doppelklick legt den Transponder auf den gewählten Ausgangskanal"},
};

// Runs at compile time through the static_assert below. It compares each row with the row before
// it, so a table of zero or one rows counts as sorted.
constexpr bool IsSorted() {
  for (std::size_t i = 1; i < kMessages.size(); ++i) {
    // Uses >= rather than >, so two rows with the same number also fail. This keeps every number
    // pointing at exactly one row; for example, rows 3010 followed by 3010 would stop the build.
    if (kMessages[i - 1].Number >= kMessages[i].Number) return false;
  }
  return true;
}
// If someone adds a row out of order, the build fails here instead of lower_bound silently missing
// entries at run time.
static_assert(IsSorted(), "message table must be sorted by number");

}  // namespace

// Goes through the values in order and replaces only the first occurrence of each mark, searching
// from the start of the text each time. For example, "placed %1 of %2, transponders %3, inputs %4"
// with {"3","5","2","1"} becomes "placed 3 of 5, transponders 2, inputs 1". A mark that has no
// value is left as it is, and a value whose mark is missing is ignored. The text is taken by
// value, so the caller's string is not changed.
std::string WithValues(std::string text, const std::vector<std::string>& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    // Marks count from 1 while the vector counts from 0, so values[0] fills "%1".
    const std::string mark = "%" + std::to_string(k + 1);
    // The search starts at the front every time, so text inserted by an earlier value is included
    // in later searches.
    if (const std::size_t at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), values[k]);
  }
  return text;
}

// Checks the language range, then binary-searches the sorted table, then picks a column. A number
// that has no row gets a fixed "unknown error" text in the chosen language, not an empty string,
// so a dialog always has something to show.
std::string GetMessageText(int number, int language) {
  // Any index outside 0..2 (kGerman..kCzech) returns the empty text before any lookup is done.
  if (language < kGerman || language > kCzech) return {};
  // Only German takes the German column; English and Czech both read the English column.
  const bool german = language == kGerman;
  // lower_bound returns the first row whose number is not below the one asked for. For 3009, which
  // has no row, it lands on 3010, and the check below sends that to the fallback text.
  const auto it = std::lower_bound(kMessages.begin(), kMessages.end(), number,
                                   [](const Message& m, int n) { return m.Number < n; });
  // It returns end() when the number is above the last row (5014). It finds a different number
  // when the asked number falls in a gap. Both cases give the fallback text.
  if (it == kMessages.end() || it->Number != number) {
    return german ? "Ein unbekannter Fehler ist aufgetreten!" : "An unknown error occured!";
  }
  // The literal is copied into the returned std::string.
  return german ? it->German : it->English;
}

}  // namespace mxv
