#include "channellist/channel_view.h"

#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {

std::string ViewHeader(const std::string& fileInfoLabel, const std::string& fileInfoText,
                       const std::string& stepsLabel, const std::string& stepName) {
  return fileInfoLabel + fileInfoText + "\r\n" + stepsLabel + stepName + "\r\n" +
         std::string(77, '-') + "\r\n";
}

ViewSource ViewSourceOf(const Plan& plan, const std::vector<std::string>& satelliteNames,
                        TransponderDescriber& describer) {
  return ViewSource{plan.Table, plan.Map, [&plan](int lnb) { return plan.Inputs[lnb].Satellite; },
                    [&satelliteNames](int, int sat) { return SatelliteAt(satelliteNames, sat); },
                    describer};
}

std::string ViewBytes(const ViewSource& source, const std::string& header,
                      const std::function<void()>& afterRow) {
  std::string bytes = Utf8ToCp1252(header);
  for (int row = 0; row < kSlotCount; ++row) {
    std::string block;
    WriteChannelLine(row, block, source);
    bytes += Utf8ToCp1252(block);
    if (afterRow) afterRow();
  }
  return bytes;
}

void WriteChannelLine(int row, std::string& out, const ViewSource& source) {
  if (row < 0 || row >= kSlotCount) return;
  const MapRow& mapRow = source.Map[row];
  if (!SlotInRange(mapRow.Slot)) return;
  const ChannelEntry& e = source.Table[mapRow.Slot];
  const std::string n = std::to_string(row + 1);
  if (e.IfFreq <= 0 || e.Lnb == 0) {
    if (IsUsable(mapRow)) out += "Ch" + n + ": --\r\n\r\n";
    return;
  }
  const std::string prefix =
      "Ch" + n + " (" + mapRow.Label + "): LNB" + std::to_string(e.Lnb) + "   ";
  const int lnbIndex = LnbInputIndex(e.Lnb);
  if (lnbIndex < 0) {
    // An input the converter lacks (a project file may name one) has no
    // satellite to show or describe: its number and IF only.
    out += prefix + "\t(IF) " + std::to_string(e.IfFreq) + " MHz - \r\n";
  } else if (e.SatIndex == 0) {
    out += prefix + source.ShownSatellite(lnbIndex) + "\t(IF) " + std::to_string(e.IfFreq) +
           " MHz - \r\n";
  } else if (e.SatIndex == 1) {
    out += prefix +
           source.Describer.DescribeTransponder(std::to_string(e.SatFreq),
                                                source.SatelliteName(lnbIndex, 1)) +
           "  " + BandName(e.BandIndex) + "\r\n";
  } else if (IsUsable(mapRow)) {
    out += prefix + source.Describer.DescribeTransponder(
                        std::to_string(e.SatFreq), source.SatelliteName(lnbIndex, e.SatIndex));
  }
}

// Without a scratch folder there is no scratch file: never one in the current folder.
std::string TempStreamPath(const std::string& tempDir) {
  return tempDir.empty() ? std::string() : tempDir + kTempStreamName;
}

void DeleteTempStream(const std::string& tempDir) {
  const std::string path = TempStreamPath(tempDir);
  // Our files close on every path, so nothing of ours can hold it open.
  if (FileExists(path)) RemoveFile(path);
}

}  // namespace mxv
