/*
 * Carries one command's plan from the reference data, through loading a file and choosing a step,
 * to the check, the view and the written file. Start must run first. ReadReference fills the step
 * names, the raster rows, the satellite names, the catalogue and the default map, and Load,
 * ChangeStep and the accessors all index into these. Errors in reference data, projects and device
 * files become a message on the error stream, with any CR before an LF removed, plus an exit code
 * or false. The session passes itself to the view source as the transponder describer.
 */
#include "cli/plan_session.h"

#include <chrono>
#include <cstdint>

#include "channellist/list_view_control.h"
#include "cli/cli_app.h"
#include "devicefile/device_file.h"
#include "devicefile/device_plan.h"
#include "platform/app_error.h"
#include "platform/files.h"
#include "platform/local_date.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "storage/mod_registry.h"
#include "storage/project_file.h"
#include "ui/command_texts.h"
#include "ui/messages.h"

namespace mxv::cli {

// Drops each CR, or run of CRs, that stands right before an LF, so a CR, CR, LF ending becomes a
// single LF. A CR followed by anything else stays.
std::string WithLf(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A description line read from a CR LF list keeps its CR before the view's own CR LF.
    if (text[i] == '\r' && text.find_first_not_of('\r', i) < text.size() &&
        text[text.find_first_not_of('\r', i)] == '\n') {
      continue;
    }
    out += text[i];
  }
  return out;
}

PlanSession::PlanSession(const Options& o, const Io& io) : options_(o), io_(io) {}

// The order matters. A file is read against the step names and raster rows that ReadReference
// fills, and --step is applied after loading so it can be compared with the file's step. The step
// name must match exactly; an unknown one prints the usage text and ends with the usage exit code.
std::optional<int> PlanSession::Start(const std::string& file, StepDrop drop) {
  if (const std::optional<int> stopped = ReadReference()) return stopped;
  if (!file.empty() && !Load(file)) return kExitFailure;
  if (!options_.Step) return std::nullopt;
  for (std::size_t k = 0; k < stepNames_.size(); ++k) {
    if (stepNames_[k] != *options_.Step) continue;
    // Choosing a step by name brings the view header back, even after a project was loaded.
    headerless_ = false;
    return ChangeStep(static_cast<int>(k), drop);
  }
  io_.Err << "mxv316-cli: unknown frequency step: " << *options_.Step << "\n" << UsageText();
  return kExitUsage;
}

// Reads the new step's map first, so a map that cannot be read leaves the plan as it was. kRefuse
// and kRefuseAlways stop before anything changes. kKeep switches the map but keeps the entries.
// Every other case names the dropped channels, comma-separated, and clears them.
std::optional<int> PlanSession::ChangeStep(int index, StepDrop drop) {
  // The file's own step changes nothing.
  if (index == plan_.Step) return std::nullopt;
  ChannelMap map;
  try {
    map = ReadMapFile(MapPath(folder_, stepNames_[index]));
  } catch (const ReferenceDataError& e) {
    io_.Err << WithLf(e.what()) << "\n";
    return kExitFailure;
  }
  const std::vector<std::string> dropped = ChannelsDroppedBy(plan_, map);
  std::string names;
  for (const std::string& name : dropped) names += (names.empty() ? "" : ", ") + name;
  const std::string& step = stepNames_[index];
  if (drop == StepDrop::kRefuse && !options_.DropUnmapped && !dropped.empty()) {
    io_.Err << "mxv316-cli: the frequency step " << step << " has no output for " << names
            << "; --drop-unmapped removes them\n";
    return kExitFailure;
  }
  if (drop == StepDrop::kRefuseAlways && !dropped.empty()) {
    io_.Err << "mxv316-cli: the frequency step " << step << " has no output for " << names
            << " of the base plan\n";
    return kExitFailure;
  }
  plan_.Map = map;
  plan_.Step = index;
  if (drop == StepDrop::kKeep) return std::nullopt;
  if (!dropped.empty())
    io_.Err << "mxv316-cli: the frequency step " << step << " removes " << names << "\n";
  ClearUnmappedEntries(plan_.Table, plan_.Map);
  return std::nullopt;
}

std::optional<int> PlanSession::ReadReference() {
  // The program folder comes from --data or from the program's own path.
  folder_ = ResolveProgramFolder(options_.Data, io_.Argv0);
  const ListFolders lists = ListFoldersOf(folder_, UserListsFolder());
  try {
    const FrequencySteps steps = DiscoverFrequencySteps(folder_);
    stepNames_ = steps.Names;
    for (const std::string& name : stepNames_)
      raster_.push_back(ReadRasFile(RasPath(folder_, name)));
    // The first step's map must be readable too, as the window's start reads it.
    if (steps.DefaultIndex != 0) ReadMapFile(MapPath(folder_, stepNames_[0]));
    satelliteNames_ = ReadSatelliteNames(lists);
    catalogue_ = std::make_unique<TransponderCatalogue>(lists);
    // The default step and its map are what a plan keeps when neither a file nor --step changes
    // them.
    plan_.Step = steps.DefaultIndex;
    plan_.Map = ReadMapFile(MapPath(folder_, stepNames_[plan_.Step]));
  } catch (const ReferenceDataError& e) {
    io_.Err << WithLf(e.what()) << "\n";
    return kExitFailure;
  }
  // The stored language when --lang is not given; the command line never
  // stores one. A number that names no language leaves the first.
  const int language =
      options_.Language ? *options_.Language : ReadStoredLanguage(*OpenProgramRegistry());
  // Any value outside kGerman..kCzech, whether stored or given, falls back to kGerman.
  language_ = language >= kGerman && language <= kCzech ? language : kGerman;
  return std::nullopt;
}

// Unlike ChangeStep, nothing is reported: entries without an output on the new map are cleared
// silently.
bool PlanSession::SelectStep(int index) {
  try {
    plan_.Map = ReadMapFile(MapPath(folder_, stepNames_[index]));
  } catch (const ReferenceDataError& e) {
    io_.Err << WithLf(e.what()) << "\n";
    return false;
  }
  plan_.Step = index;
  ClearUnmappedEntries(plan_.Table, plan_.Map);
  return true;
}

bool PlanSession::Load(const std::string& path) {
  return IsProjectPath(path) ? LoadProject(path) : LoadDevice(path);
}

bool PlanSession::LoadProject(const std::string& path) {
  ProjectContent content;
  try {
    content = ReadProjectFile(path, satelliteNames_, static_cast<int>(stepNames_.size()));
  } catch (const AppError& e) {
    io_.Err << WithLf(ProjectErrorText(e, false, language_)) << "\n";
    return false;
  }
  plan_.Inputs = content.Inputs;
  // The table is emptied before SelectStep, so clearing unmapped entries has nothing to act on.
  // The project's slots are then set whole, without being checked against the map.
  plan_.Table = {};
  if (!SelectStep(content.Step)) return false;
  plan_.Table = content.Slots;
  // The window shows a loaded project without the header, until a refresh.
  headerless_ = true;
  return true;
}

bool PlanSession::LoadDevice(const std::string& path) {
  try {
    const std::string bytes = ReadDeviceFileBytes(path);
    if (bytes.empty()) {
      // An empty device file is reported as the wrong file rather than as a read error.
      io_.Err << GetMessageText(kMsgWrongFile, language_) << "\n";
      return false;
    }
    const AcceptedDeviceFile accepted = AcceptDeviceFile(bytes, raster_);
    ApplyDeviceFile(plan_, accepted.Content, satelliteNames_);
    // Every step whose sum matches is selected in turn, the last one staying.
    for (const int step : accepted.Steps) {
      if (!SelectStep(step)) return false;
    }
    return true;
  } catch (const AppError& e) {
    io_.Err << WithLf(FileErrorText(e, kMsgLoadingCanceled, false, language_)) << "\n";
    return false;
  }
}

int PlanSession::WritePlan(const std::string& out) {
  const bool project = IsProjectPath(out);
  try {
    if (project) {
      WriteProjectFile(out, ProjectContentOf(plan_));
    } else {
      // --stamp, in seconds since midnight, is used in place of the current local time of day when
      // given.
      const double seconds = options_.Stamp
                                 ? *options_.Stamp
                                 : LocalSecondsSinceMidnight(std::chrono::system_clock::now());
      // The old file is replaced only by a complete new one.
      WriteFileAtomically(out, EncodePlanFile(plan_, StepValues(), MakeFileStamp(seconds)));
    }
  } catch (const AppError& e) {
    io_.Err << WithLf(project ? ProjectErrorText(e, true, language_)
                              : FileErrorText(e, kMsgSavingDataCanceled, true, language_))
            << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

PlanSubject PlanSession::Subject() {
  // Needs a successful Start, since catalogue_ is created there.
  return PlanSubject{plan_.Table, plan_.Map, plan_.Inputs, *catalogue_, StepName()};
}

std::string PlanSession::ViewText() {
  ListViewControl view;
  // The text comes from the file bytes through the list view, so it is what the view file shows.
  view.LoadBytes(ViewFileBytes());
  return view.Text();
}

std::string PlanSession::ViewFileBytes() {
  const std::string header =
      headerless_ ? std::string() : ViewHeaderText(plan_.FileInfoText, StepName(), language_);
  // Passes the session itself, whose DescribeTransponder reports missing frequencies on standard
  // error.
  return ViewBytes(ViewSourceOf(plan_, satelliteNames_, *this), header);
}

std::string PlanSession::DescribeTransponder(const std::string& freq,
                                             const std::string& satelliteName) {
  const TransponderCatalogue::Description d = catalogue_->DescribeTransponder(freq, satelliteName);
  // A missing transponder is reported, but its text is still returned.
  if (!d.Found) io_.Err << "Frequency " << freq << " MHz not found - retry!\n";
  return d.Text;
}

}  // namespace mxv::cli
