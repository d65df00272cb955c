#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/channel_table.h"
#include "core/plan.h"

namespace mxv {

inline constexpr const char* kTempStreamName = "tmpstream.txt";
inline constexpr const char* kChangedMark = "   ***";
// The view's lines line their columns up with tabs (the catalogue lines hold
// them): they stop every eight characters of its fixed-pitch font, as on a
// terminal, in the window, in the exported document and on paper alike.
inline constexpr int kTabColumns = 8;

// Describes a catalogue transponder for the view (satellite name, two tabs, the
// catalogue line and its continuation lines, each ending in CR LF).
class TransponderDescriber {
 public:
  virtual ~TransponderDescriber() = default;
  virtual std::string DescribeTransponder(const std::string& freq,
                                          const std::string& satelliteName) = 0;
};

// What the view needs from the window to write a row.
struct ViewSource {
  const ChannelTable& Table;
  const ChannelMap& Map;
  // Text the satellite selector of LNB input lnbIndex (0..5) shows.
  std::function<std::string(int lnbIndex)> ShownSatellite;
  // Item satIndex of that selector's list ("" when out of range).
  std::function<std::string(int lnbIndex, int satIndex)> SatelliteName;
  TransponderDescriber& Describer;
};

// What the view shows of a plan: each input's satellite, and the satellite
// listing's names for the entries' satellite indexes.
ViewSource ViewSourceOf(const Plan& plan, const std::vector<std::string>& satelliteNames,
                        TransponderDescriber& describer);

// The two header lines and the rule, each ending in CR LF.
std::string ViewHeader(const std::string& fileInfoLabel, const std::string& fileInfoText,
                       const std::string& stepsLabel, const std::string& stepName);

// The header (UTF-8, may be empty) and the 24 blocks as the view file's
// Windows-1252 bytes; afterRow (when given) runs after each block, so that a
// window stays responsive.
std::string ViewBytes(const ViewSource& source, const std::string& header,
                      const std::function<void()>& afterRow = nullptr);

// Appends the block of display row `row` (0..23); an entry whose LNB number
// names no input of the converter shows that number and its IF alone.
void WriteChannelLine(int row, std::string& out, const ViewSource& source);

std::string TempStreamPath(const std::string& tempDir);
// Removes the scratch view file when it is there; a failure is ignored.
void DeleteTempStream(const std::string& tempDir);

}  // namespace mxv
