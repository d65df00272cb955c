#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/channel_map.h"

namespace mxv {

inline constexpr int kStepValues = 9;

// One frequency step's nine device values and their sum, by which a device
// file names the step it was written for.
struct RasterRow {
  std::array<std::int16_t, kStepValues> Values{};
  std::int16_t Sum = 0;
  bool operator==(const RasterRow&) const = default;
};
using RasterTable = std::vector<RasterRow>;

inline constexpr std::array<const char*, 6> kLnbNames = {"LNB1", "LNB2", "LNB3",
                                                         "LNB4", "LNB5", "LNB6"};
inline constexpr std::array<const char*, 4> kBandNames = {"Vertical Low", "Horizontal Low",
                                                          "Vertical High", "Horizontal High"};
inline constexpr const char* kUnused = "unused";
inline constexpr const char* kUserDefined = "user-defined";
inline constexpr const char* kDefaultStepName = "MXV316";

struct Rgb {
  int R, G, B;
};
inline constexpr Rgb kMenuForeColor{255, 255, 255};
inline constexpr Rgb kMenuBackColor{21, 125, 250};

// A reference file that stops the start: missing or unusable. Message is the
// text the user is shown.
class ReferenceDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kRasMissingMessage =
    "RAS-File not found.\r\nProgramm will be terminated.";
inline constexpr const char* kMapMissingMessage =
    "MAP-File not found.\r\nProgramm will be terminated.";

// Names of the frequency steps: the program folder's "*.ras" files in listing
// order, without ".ras" (exact, lower-case ending). At least one entry, "MXV316",
// even when the folder holds none.
struct FrequencySteps {
  std::vector<std::string> Names;
  int DefaultIndex = 0;
};
FrequencySteps DiscoverFrequencySteps(const std::string& programFolder);

// The captions again, in listing order, for existing entries only.
std::vector<std::string> ListStepNames(const std::string& programFolder);

// Puts the running sum of the values into Sum; false when a partial sum leaves
// the signed 16-bit range.
bool StoreRasterSum(RasterRow& row);

std::string RasPath(const std::string& programFolder, const std::string& stepName);
std::string MapPath(const std::string& programFolder, const std::string& stepName);

// Reads a step's ten numbers (the tenth is replaced by the sum). Throws ReferenceDataError.
RasterRow ReadRasFile(const std::string& path);
// Reads a step's 24 map rows. Throws ReferenceDataError.
ChannelMap ReadMapFile(const std::string& path);

std::string ChannellistsFolder(const std::string& programFolder);

// Where the transponder lists are: the data folder's Channellists, which an
// installation may keep read-only, and the user's own folder ("" for none).
// A list in the user's folder stands in for the one of the same name in the
// data folder.
struct ListFolders {
  std::string Bundled;
  std::string User;
};
ListFolders ListFoldersOf(const std::string& programFolder, const std::string& userFolder);

// The file that holds the satellite's list: the user's when there is one.
std::string ListPath(const ListFolders& folders, const std::string& satelliteName);

// "unused", "user-defined", then the "*.txt" files of both folders as one
// listing in the listing's order, each name once, except those whose name
// holds a control character (below 32, or 127).
std::vector<std::string> ReadSatelliteNames(const ListFolders& folders);

}  // namespace mxv
