#pragma once

#include <string>
#include <vector>

#include "core/channel_table.h"
#include "core/reference_data.h"

namespace mxv {

// The program's state, owned by the main form and alive for the whole run.
struct AppState {
  std::string ProgramFolder;
  ListFolders Lists;  // the data folder's transponder lists and the user's own
  std::string TempDir;  // private scratch folder with trailing separator, or ""

  ChannelTable Table{};
  RasterTable Raster;
  ChannelMap Map{};
  int CurrentRasterIndex = 0;
  int DefaultRasterIndex = 0;
  std::vector<std::string> SatelliteNames;

  std::string FileInfoText;
  std::string LastFolder;
  std::string LastFileName;
  int CurrentLanguage = 0;
};

}  // namespace mxv
