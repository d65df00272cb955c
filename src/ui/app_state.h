#pragma once

#include <string>
#include <vector>

#include "core/plan.h"
#include "core/reference_data.h"
#include "ui/file_kinds.h"

namespace mxv {

// The program's state, owned by the main form and alive for the whole run.
struct AppState {
  std::string ProgramFolder;
  ListFolders Lists;    // the data folder's transponder lists and the user's own
  std::string TempDir;  // private scratch folder with trailing separator, or ""

  // What the user composes; the controls show it.
  mxv::Plan Plan;

  // The frequency steps in listing order, with their values.
  std::vector<std::string> StepNames;
  RasterTable Raster;
  int DefaultRasterIndex = 0;
  std::vector<std::string> SatelliteNames;

  std::string LastFolder;
  std::string LastFileName;
  // The last file of each kind (its path), which its dialogs suggest.
  LastNames LastNameOfKind;
  int CurrentLanguage = 0;
};

}  // namespace mxv
