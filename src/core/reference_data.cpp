/*
 * Reads the reference files of the program folder: frequency-step files (".ras") of ten
 * comma-separated numbers, channel-map files (".map") of 24 label and slot rows, and the listing
 * of transponder lists across a bundled and a user folder. Both readers take the file's bytes
 * whole through ReadReference, walk them with NextLine and stop the start with ReferenceDataError.
 * That error carries the missing-file message when a file is absent, else a "-File unusable" text
 * built by Unusable. Texts stay Windows-1252 until a kept label is converted.
 */
#include "core/reference_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "platform/text.h"

namespace mxv {
namespace {

// The size check comes first, so that the compare's start position cannot wrap below zero.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// from_chars takes no leading '+', so one is passed over by hand; the whole view must be consumed,
// so "" and "12x" fail, as do values beyond long. Callers trim blanks first: "+7" gives 7, "7 "
// fails.
bool ParseInt(std::string_view text, long* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, *value);
  return ec == std::errc() && ptr == end;
}

[[noreturn]] void Unusable(const char* kind, const std::string& path, std::size_t line,
                           const std::string& what) {
  std::string text = std::string(kind) + "-File unusable: " + path;
  if (line > 0) text += ", line " + std::to_string(line);
  throw ReferenceDataError(text + ": " + what + ".\r\nProgramm will be terminated.");
}

// A satellite's name goes into one line of a project file and into a record
// of the device file: a line break or other control character in it would
// make lines and records of its own.
bool HasControlCharacter(const std::string& name) {
  // Read as unsigned so that Windows-1252 bytes above 127 are not negative and so not taken for
  // control characters.
  for (const unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The next line at pos, without its line feed and a carriage return before
// it; false at the end. A line is a view into the file's bytes: a file of
// millions of lines costs no copy of each.
bool NextLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
  // A file ending in a line feed yields no empty last line, as pos then equals the size; a last
  // line without a line feed is still returned.
  if (pos >= bytes.size()) return false;
  std::size_t lf = bytes.find('\n', pos);
  if (lf == std::string_view::npos) lf = bytes.size();
  line = bytes.substr(pos, lf - pos);
  pos = lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// The file's Windows-1252 bytes; only the texts kept are converted.
std::string ReadReference(const char* kind, const std::string& path, const char* missing) {
  // An absent file gets the plain missing message; a read failure gets the unusable text with the
  // system's description and no line.
  if (!FileExists(path)) throw ReferenceDataError(missing);
  try {
    return ReadFileBytes(path);
  } catch (const AppError& e) {
    Unusable(kind, path, 0, e.Description());
  }
}

}  // namespace

std::vector<std::string> ListStepNames(const std::string& programFolder) {
  std::vector<std::string> names;
  // The exact-ending check keeps only names ending in lower-case ".ras", whatever the pattern lets
  // through.
  for (const std::string& file : ListDirectory(programFolder, "*.ras")) {
    if (EndsWith(file, ".ras")) names.push_back(file.substr(0, file.size() - 4));
  }
  return names;
}

FrequencySteps DiscoverFrequencySteps(const std::string& programFolder) {
  FrequencySteps steps;
  steps.Names = ListStepNames(programFolder);
  // With no step files the default name stands alone, at index 0.
  if (steps.Names.empty()) steps.Names.push_back(kDefaultStepName);
  // Index 0 needs no test, as DefaultIndex already starts there; it stays 0 when the default name
  // is absent.
  for (std::size_t i = 1; i < steps.Names.size(); ++i) {
    if (steps.Names[i] == kDefaultStepName) steps.DefaultIndex = static_cast<int>(i);
  }
  return steps;
}

bool StoreRasterSum(RasterRow& row) {
  // An int cannot overflow here: each of the nine values is 16-bit, and the sum is checked after
  // every addition. Row is left unchanged on false; for example, 30000 then 30000 reach 60000 and
  // stop at the second value.
  int sum = 0;
  for (const std::int16_t value : row.Values) {
    sum += value;
    if (sum < std::numeric_limits<std::int16_t>::min() ||
        sum > std::numeric_limits<std::int16_t>::max())
      return false;
  }
  row.Sum = static_cast<std::int16_t>(sum);
  return true;
}

std::string RasPath(const std::string& programFolder, const std::string& stepName) {
  return JoinPath(programFolder, stepName + ".ras");
}

std::string MapPath(const std::string& programFolder, const std::string& stepName) {
  return JoinPath(programFolder, stepName + ".map");
}

RasterRow ReadRasFile(const std::string& path) {
  const std::string bytes = ReadReference("RAS", path, kRasMissingMessage);
  RasterRow row{};
  int count = 0;
  int sum = 0;               // of positions 0..8, checked where it leaves 16 bits
  std::size_t lastLine = 1;  // where the numbers ended, for a short file
  std::size_t pos = 0;
  std::string_view line;
  // Numbers may be spread over lines in any count per line; blank lines are skipped but still
  // counted, so messages name the file's real line. Lines after the tenth number are not read.
  for (std::size_t lineNo = 1; count < 10 && NextLine(bytes, pos, line); ++lineNo) {
    if (Trim(line, Blanks::kSpaceTabCr).empty()) continue;
    std::size_t start = 0;
    while (count < 10) {
      // An empty item, as in "1,,2" or a trailing comma, fails ParseInt and makes the file
      // unusable.
      const std::size_t comma = line.find(',', start);
      const std::string_view item =
          Trim(line.substr(
                   start, comma == std::string_view::npos ? std::string_view::npos : comma - start),
               Blanks::kSpaceTabCr);
      long value = 0;
      if (!ParseInt(item, &value)) {
        Unusable("RAS", path, lineNo, "\"" + ShownCp1252Text(item) + "\" is not a whole number");
      }
      if (value < std::numeric_limits<std::int16_t>::min() ||
          value > std::numeric_limits<std::int16_t>::max()) {
        Unusable("RAS", path, lineNo, std::to_string(value) + " is outside the 16-bit range");
      }
      // Only the first nine values are summed and kept; the tenth is range-checked and then
      // dropped.
      if (count < kStepValues) {
        sum += static_cast<int>(value);
        if (sum < std::numeric_limits<std::int16_t>::min() ||
            sum > std::numeric_limits<std::int16_t>::max()) {
          Unusable("RAS", path, lineNo, "the sum leaves the 16-bit range");
        }
      }
      // The tenth number makes way for the sum.
      if (count < kStepValues) row.Values[count] = static_cast<std::int16_t>(value);
      ++count;
      lastLine = lineNo;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  if (count < 10) {
    Unusable("RAS", path, 0,
             "ten numbers expected, " + std::to_string(count) + " found up to line " +
                 std::to_string(lastLine));
  }
  StoreRasterSum(row);  // cannot fail: every partial sum was checked above
  return row;
}

ChannelMap ReadMapFile(const std::string& path) {
  const std::string bytes = ReadReference("MAP", path, kMapMissingMessage);
  ChannelMap map{};
  int rows = 0;
  std::size_t lastLine = 1;  // where the rows ended, for a short file
  std::size_t next = 0;
  std::string_view line;
  // Reading stops after the 24th row; any later lines are ignored.
  for (std::size_t lineNo = 1; rows < kSlotCount && NextLine(bytes, next, line); ++lineNo) {
    if (Trim(line, Blanks::kSpaceTabCr).empty()) continue;
    std::size_t pos = line.find_first_not_of(" \t");
    std::string_view label;
    std::size_t comma;
    // A quoted label may hold commas and keeps its inner blanks; only blanks may stand between the
    // closing quote and the comma.
    if (line[pos] == '"') {
      const std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) Unusable("MAP", path, lineNo, "unterminated label");
      label = line.substr(pos + 1, close - pos - 1);
      comma = line.find_first_not_of(" \t", close + 1);
      if (comma == std::string_view::npos || line[comma] != ',')
        Unusable("MAP", path, lineNo, "comma expected after the label");
    } else {
      // An unquoted label runs to the first comma and is trimmed; everything after that comma is
      // the slot.
      comma = line.find(',', pos);
      if (comma == std::string_view::npos) Unusable("MAP", path, lineNo, "comma expected");
      label = Trim(line.substr(pos, comma - pos), Blanks::kSpaceTabCr);
    }
    const std::string_view slotText = Trim(line.substr(comma + 1), Blanks::kSpaceTabCr);
    long slot = -1;
    // kSlotCount bounds the slot, 0 to 23 by the message.
    if (!ParseInt(slotText, &slot) || slot < 0 || slot >= kSlotCount) {
      Unusable("MAP", path, lineNo,
               "slot \"" + ShownCp1252Text(slotText) + "\" is not a number from 0 to 23");
    }
    // Rows keep the file's order; the label alone is converted to UTF-8.
    map[rows++] = MapRow{Cp1252ToUtf8(label), static_cast<int>(slot)};
    lastLine = lineNo;
  }
  if (rows < kSlotCount) {
    Unusable("MAP", path, 0,
             "24 rows expected, " + std::to_string(rows) + " found up to line " +
                 std::to_string(lastLine));
  }
  return map;
}

std::string ChannellistsFolder(const std::string& programFolder) {
  return JoinPath(programFolder, "Channellists");
}

ListFolders ListFoldersOf(const std::string& programFolder, const std::string& userFolder) {
  return ListFolders{ChannellistsFolder(programFolder), userFolder};
}

std::string ListPath(const ListFolders& folders, const std::string& satelliteName) {
  const std::string file = satelliteName + ".txt";
  if (!folders.User.empty()) {
    // A folder of that name is no list, as the listing skips it.
    const std::string own = JoinPath(folders.User, file);
    std::error_code ec;
    // The error_code form makes a failed check count as no file instead of throwing; the bundled
    // path is returned even when no such file exists.
    if (std::filesystem::is_regular_file(ToFsPath(own), ec)) return own;
  }
  return JoinPath(folders.Bundled, file);
}

std::vector<std::string> ReadSatelliteNames(const ListFolders& folders) {
  // std::merge needs both listings already in ListedBefore order; std::unique then drops a name
  // found in both folders, which lies adjacent after the merge.
  std::vector<std::string> files = ListDirectory(folders.Bundled, "*.*");
  if (!folders.User.empty()) {
    const std::vector<std::string> own = ListDirectory(folders.User, "*.*");
    std::vector<std::string> both;
    both.reserve(files.size() + own.size());
    std::merge(files.begin(), files.end(), own.begin(), own.end(), std::back_inserter(both),
               ListedBefore);
    both.erase(std::unique(both.begin(), both.end()), both.end());
    files = std::move(both);
  }
  // The two fixed entries come first, at indices 0 and 1, ahead of every list.
  std::vector<std::string> names = {kUnused, kUserDefined};
  for (const std::string& file : files) {
    // Only an exact ".txt" ending counts, and the ending is cut off to give the satellite's name.
    if (EndsWith(file, ".txt") && !HasControlCharacter(file))
      names.push_back(file.substr(0, file.size() - 4));
  }
  return names;
}

}  // namespace mxv
