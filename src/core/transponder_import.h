#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mxv {

// Bad outside input for the import: the message says what is wrong, for the user.
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The Ku band of the converter's LNBs, in MHz, both ends included.
inline constexpr int kImportLowestMhz = 10700;
inline constexpr int kImportHighestMhz = 12750;

// One usable transponder of a source: whole MHz, "H" or "V", and the columns the
// import writes (symbol rate in kS/s, FEC, system and modulation).
struct ImportedTransponder {
  int FrequencyMhz = 0;
  char Polarisation = 'H';
  std::string SymbolRate;
  std::string Fec;
  std::string SystemModulation;

  // The free text columns as a list line writes them, tab-separated.
  std::string Columns() const;
};

// A programme of a channel file: the source transponder (an index into
// ImportSource::Transponders) and its name in Windows-1252.
struct ImportedProgramme {
  std::size_t Transponder = 0;
  std::string Name;
};

// What a reader found: the usable transponders in source order, and one line
// per skipped entry saying which and why.
struct ImportSource {
  std::string SatelliteName;  // from the source (satellites.xml), "" for a scan table
  std::vector<ImportedTransponder> Transponders;
  std::vector<std::string> Skipped;
  // A channel file names programmes: its transponders join the list's nearest
  // one within 2 MHz, whose columns stay as they are, and only add what is new.
  bool ChannelFile = false;
  std::vector<ImportedProgramme> Programmes;
  // The position a channel file's services were taken from ("19.2E"); "" when
  // the file names none.
  std::string Position;
};

enum class SourceFormat { kScanTable, kSatellitesXml, kVdrChannels, kDvbv5Channels };

// Recognises the format from the content; throws ImportError when it is none of them.
SourceFormat DetectSourceFormat(std::string_view bytes);

// A dvbv5 scan table ([CHANNEL] blocks of KEY = VALUE lines). Throws ImportError
// when it holds no [CHANNEL] block.
ImportSource ReadScanTable(std::string_view bytes);

// The <sat> of satellites.xml at position ("19.2E", "5W", "0.8W"); throws
// ImportError for broken XML, a position that is not a position, or a satellite
// that the file does not hold.
ImportSource ReadSatellitesXml(std::string_view bytes, const std::string& position);

// A VDR channels.conf: the services at position ("19.2E"), or at the one
// position the file holds when position is "". Throws ImportError when it
// holds no channel line, when position is not a position or not in the file,
// and when the file holds several positions and none is chosen.
ImportSource ReadVdrChannels(std::string_view bytes, const std::string& position);

// A dvbv5 channel file ([NAME] blocks with SERVICE_ID, as dvbv5-scan writes
// them): every service, as the file names no position. Throws ImportError
// when it holds no block.
ImportSource ReadDvbv5Channels(std::string_view bytes);

// The list among names (UTF-8) whose name ends in the position ("Astra 19.2E",
// "Hot Bird-13.0E" for 13E); nullopt when none or several do.
std::optional<std::string> ListAtPosition(const std::vector<std::string>& names, int tenths,
                                          std::vector<std::string>* matches = nullptr);

// Tenths of a degree east (west negative) of a position text; nullopt when it is none.
std::optional<int> ParseOrbitalPosition(const std::string& position);

// "" when name (UTF-8) can name a list file in Channellists, else why not
// (the name cut short, as messages show a text from a file).
std::string ListNameProblem(const std::string& name);

struct MergeOptions {
  bool Prune = false;
  // The comment line (UTF-8, without "#") that heads a new list.
  std::string NewListComment;
};

struct MergeResult {
  std::string ListBytes;            // the whole list, Windows-1252
  std::vector<std::string> Report;  // skipped lines, then the summary line (UTF-8)
  int Added = 0;
  int Updated = 0;
  int Kept = 0;
  int Pruned = 0;
  int Skipped = 0;
  int Programmes = 0;  // programme names added
};

// Merges the source into a list: existing (Windows-1252 bytes) or nullopt for a new list.
MergeResult MergeTransponderList(const std::optional<std::string>& existing,
                                 const ImportSource& source, const MergeOptions& options);

}  // namespace mxv
