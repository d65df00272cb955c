// The profile engine's table of cases: what each operation on a file's bytes
// gives and leaves. The engine's own test and, on Windows, the comparison with
// the system's profile functions both run it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace mxv::test {

// Each value selects which ProfileText call RunOnEngine makes and how that call's result is turned
// into a string.
enum class ProfileOp { kRead, kWrite, kDeleteKey, kDeleteSection, kKeys, kSections };

// One operation and its arguments; fields the operation does not use stay as empty strings.
struct ProfileOperation {
  ProfileOp Op;
  std::string Section;
  std::string Key;
  std::string Value;
};

// Each builder below fills only the fields its operation reads and leaves the rest empty, so rows
// stay short.
inline ProfileOperation Read(std::string section, std::string key) {
  return {ProfileOp::kRead, std::move(section), std::move(key), {}};
}
inline ProfileOperation Write(std::string section, std::string key, std::string value) {
  return {ProfileOp::kWrite, std::move(section), std::move(key), std::move(value)};
}
inline ProfileOperation DeleteKey(std::string section, std::string key) {
  return {ProfileOp::kDeleteKey, std::move(section), std::move(key), {}};
}
inline ProfileOperation DeleteSection(std::string section) {
  return {ProfileOp::kDeleteSection, std::move(section), {}, {}};
}
inline ProfileOperation Keys(std::string section) {
  return {ProfileOp::kKeys, std::move(section), {}, {}};
}
inline ProfileOperation Sections() { return {ProfileOp::kSections, {}, {}, {}}; }

// One row of the table, shared by the engine test and the comparison with the system functions.
struct EngineCase {
  const char* Name;
  std::string File;
  ProfileOperation Op;
  // A read's value ("<missing>" when absent), a list joined with "|", or a
  // change's result ("changed"/"unchanged").
  std::string Result;
  // nullopt stands for "the bytes equal File", so a row that expects no change needs no copy of
  // its input.
  std::optional<std::string> After;  // the bytes after the operation; nullopt: unchanged
};

// Puts a bar after every name, so {"B","A"} gives "B|A|" and an empty list gives "". An empty name
// shows up as an extra bar, so it is not lost.
inline std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + "|";
  return out;
}

// Runs the case's operation on the engine and gives its result as the table writes it.
inline std::string RunOnEngine(const ProfileOperation& o, ProfileText& p) {
  // Write returns nothing, so a write always reads "changed", even when it leaves the bytes the
  // same. Whether the bytes really changed is checked through After and BytesChanged.
  switch (o.Op) {
    case ProfileOp::kRead:
      return p.Read(o.Section, o.Key).value_or("<missing>");
    case ProfileOp::kWrite:
      p.Write(o.Section, o.Key, o.Value);
      return "changed";
    case ProfileOp::kDeleteKey:
      return p.DeleteKey(o.Section, o.Key) ? "changed" : "unchanged";
    case ProfileOp::kDeleteSection:
      return p.DeleteSection(o.Section) ? "changed" : "unchanged";
    case ProfileOp::kKeys:
      return Joined(p.Keys(o.Section));
    case ProfileOp::kSections:
      return Joined(p.Sections());
  }
  // Reached only if Op holds a value outside the enumerators; it keeps every path returning.
  return {};
}

// CRLF-ended sample with two sections. ConfigName sits under VERSION-CONTROL, so reading it under
// DATA must miss.
inline const std::string kProject =
    "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\n[DATA]\r\nLNB_0=1\r\nFREQ_TP0=1588\r\n";

// A function-local static, built once on first call and returned by reference, so ValuesIn and the
// Windows comparison read the same rows.
inline const std::vector<EngineCase>& ProfileEngineCases() {
  // The rows pin down several rules. Names ignore case, Windows-1252 letters included. Only one
  // pair of matching quotes is stripped. The first duplicate key or section wins. A new key goes
  // after the section's last non-blank line, and a new section goes at the end. The file's own
  // line ending is reused, and a final line that lacks one is ended before anything is added.
  static const std::vector<EngineCase> cases = {

      // Reading.
      EngineCase{"ReadsAValue", kProject, Read("DATA", "FREQ_TP0"), "1588", {}},
      EngineCase{"NamesIgnoreCase", kProject, Read("data", "freq_tp0"), "1588", {}},
      EngineCase{"MissingKey", kProject, Read("DATA", "SAT_TP0"), "<missing>", {}},
      EngineCase{"MissingSection", kProject, Read("SATELLITE", "LNB_0"), "<missing>", {}},
      EngineCase{"KeyOfAnotherSection", kProject, Read("DATA", "ConfigName"), "<missing>", {}},
      EngineCase{"EmptyFile", "", Read("DATA", "LNB_0"), "<missing>", {}},
      EngineCase{"BlanksAroundNamesAndValue",
                 "[ DATA ]\r\n  LNB_0  =   7  \r\n",
                 Read("DATA", "LNB_0"),
                 "7",
                 {}},
      EngineCase{"DoubleQuotesStripped", "[S]\r\nk=\" a b \"\r\n", Read("S", "k"), " a b ", {}},
      EngineCase{"SingleQuotesStripped", "[S]\r\nk='x'\r\n", Read("S", "k"), "x", {}},
      EngineCase{"OnlyOnePairOfQuotes", "[S]\r\nk=\"\"x\"\"\r\n", Read("S", "k"), "\"x\"", {}},
      EngineCase{"UnmatchedQuotesStay", "[S]\r\nk=\"x'\r\n", Read("S", "k"), "\"x'", {}},
      EngineCase{"ValueAfterTheFirstEquals", "[S]\r\nk=a=b\r\n", Read("S", "k"), "a=b", {}},
      EngineCase{"EmptyValue", "[S]\r\nk=\r\n", Read("S", "k"), "", {}},
      EngineCase{"DuplicateKeyFirstWins", "[S]\r\nk=1\r\nK=2\r\n", Read("S", "k"), "1", {}},
      EngineCase{"DuplicateSectionOnlyTheFirst",
                 "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n",
                 Read("S", "b"),
                 "<missing>",
                 {}},
      EngineCase{"CommentNeverMatches", "[S]\r\n;k=1\r\nk=2\r\n", Read("S", ";k"), "<missing>", {}},
      EngineCase{"LineWithoutEqualsNeverMatches", "[S]\r\nk\r\n", Read("S", "k"), "<missing>", {}},
      EngineCase{"LfLineEndsReadTheSame", "[S]\nk=1\nj=2\n", Read("S", "j"), "2", {}},
      EngineCase{"LastLineWithoutLineEnd", "[S]\r\nk=1", Read("S", "k"), "1", {}},
      EngineCase{
          "Windows1252LettersIgnoreCase", "[\xC4]\r\n\xE9=1\r\n", Read("\xE4", "\xC9"), "1", {}},
      EngineCase{"LongValueWhole",
                 "[S]\r\nk=" + std::string(300, 'x') + "\r\n",
                 Read("S", "k"),
                 std::string(300, 'x'),
                 {}},
      // Writing.
      EngineCase{"WriteIntoEmptyFile", "", Write("DATA", "LNB_0", "1"), "changed",
                 "[DATA]\r\nLNB_0=1\r\n"},
      EngineCase{"ReplaceKeepsEveryOtherLine", "; mine\r\n[S]\r\n x = 1 \r\nk=old\r\n\r\n[T]\r\n",
                 Write("s", "K", "new"), "changed",
                 "; mine\r\n[S]\r\n x = 1 \r\nk=new\r\n\r\n[T]\r\n"},
      EngineCase{"ReplaceTheFirstOfDuplicates", "[S]\r\nk=1\r\nk=2\r\n", Write("S", "k", "3"),
                 "changed", "[S]\r\nk=3\r\nk=2\r\n"},
      EngineCase{"NewKeyAfterTheSectionsLastLine", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n",
                 Write("S", "c", "3"), "changed", "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
      EngineCase{"NewKeyInAnEmptySection", "[S]\r\n[T]\r\n", Write("S", "c", "3"), "changed",
                 "[S]\r\nc=3\r\n[T]\r\n"},
      EngineCase{"NewSectionAtTheEnd", "[S]\r\na=1\r\n", Write("T", "b", "2"), "changed",
                 "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      EngineCase{"NewSectionAfterALastLineWithoutLineEnd", "[S]\r\na=1", Write("T", "b", "2"),
                 "changed", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      EngineCase{"NewKeyAfterALastLineWithoutLineEnd", "[S]\r\na=1", Write("S", "b", "2"),
                 "changed", "[S]\r\na=1\r\nb=2\r\n"},
      EngineCase{"LfFileKeepsLf", "[S]\na=1\n", Write("S", "b", "2"), "changed", "[S]\na=1\nb=2\n"},
      EngineCase{"ReplaceKeepsTheLinesOwnEnd", "[S]\na=1\n", Write("S", "a", "2"), "changed",
                 "[S]\na=2\n"},
      EngineCase{"CommentIsNotReplaced", "[S]\r\n;k=1\r\n", Write("S", ";k", "2"), "changed",
                 "[S]\r\n;k=1\r\n;k=2\r\n"},
      // Removing.
      EngineCase{"DeleteKeyRemovesItsLine", "[S]\r\na=1\r\nb=2\r\n", DeleteKey("S", "A"), "changed",
                 "[S]\r\nb=2\r\n"},
      EngineCase{"DeleteMissingKey", "[S]\r\na=1\r\n", DeleteKey("S", "b"), "unchanged", {}},
      EngineCase{"DeleteSectionWithItsLines", "[S]\r\na=1\r\n;c\r\n[T]\r\nb=2\r\n",
                 DeleteSection("s"), "changed", "[T]\r\nb=2\r\n"},
      EngineCase{"DeleteMissingSection", "[S]\r\na=1\r\n", DeleteSection("T"), "unchanged", {}},
      // Lists.
      EngineCase{"KeysInFileOrder",
                 "[S]\r\nb=1\r\n;x\r\na=2\r\nplain\r\n[T]\r\nc=3\r\n",
                 Keys("s"),
                 "b|a|",
                 {}},
      EngineCase{
          "SectionsInFileOrder", "x=1\r\n[B]\r\n[ A ]\r\n[B]\r\n", Sections(), "B|A|B|", {}}};
  return cases;
}

}  // namespace mxv::test
