// import: a transponder list made or updated from a dvbv5 scan table or a
// satellites.xml, or given programme names from a VDR or dvbv5 channel file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "core/reference_data.h"
#include "core/transponder_import.h"
#include "platform/app_error.h"
#include "platform/file_update_lock.h"
#include "platform/files.h"
#include "platform/local_date.h"
#include "platform/program_folder.h"

namespace mxv::cli {
namespace {

struct ImportPlan {
  ImportSource Source;
  std::string Name;
  std::string Origin;    // what the new list's comment names
  std::string Position;  // a channel file's: the list's name ends in it when none is given
};

// Reads SOURCE in the format its content shows; throws ImportError.
ImportPlan ReadImportSource(const Options& o) {
  const std::string& path = o.Files[0];
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const AppError& e) {
    throw ImportError(e.Description());
  }
  ImportPlan plan;
  plan.Origin = FileNameOf(path);
  const SourceFormat format = DetectSourceFormat(bytes);
  if (format == SourceFormat::kScanTable) {
    if (o.Sat) {
      throw ImportError(
          "--sat chooses a satellite of a satellites.xml file or a channel file only.");
    }
    plan.Source = ReadScanTable(bytes);
    plan.Name = FileNameOf(path);
  } else if (format == SourceFormat::kSatellitesXml) {
    if (!o.Sat) throw ImportError("A satellites.xml source needs --sat POSITION, such as 19.2E.");
    plan.Source = ReadSatellitesXml(bytes, *o.Sat);
    plan.Name = plan.Source.SatelliteName;
    plan.Origin += " (" + *o.Sat + ")";
  } else {
    // A channel file names programmes, not all of a satellite's transponders:
    // what it lacks says nothing of the list.
    if (o.Prune) throw ImportError("--prune takes a scan table or a satellites.xml file only.");
    if (format == SourceFormat::kVdrChannels) {
      plan.Source = ReadVdrChannels(bytes, o.Sat.value_or(""));
      plan.Position = plan.Source.Position;
    } else {
      if (o.Sat && !ParseOrbitalPosition(*o.Sat)) {
        throw ImportError("\"" + *o.Sat + "\" is not a satellite position such as 19.2E.");
      }
      plan.Source = ReadDvbv5Channels(bytes);
      plan.Position = o.Sat.value_or("");
    }
    if (!plan.Position.empty()) plan.Origin += " (" + plan.Position + ")";
  }
  if (o.Name) plan.Name = *o.Name;
  return plan;
}

std::string Today() {
  const CalendarDate d = LocalDate(std::chrono::system_clock::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year % 10000, d.Month % 100, d.Day % 100);
  return buf;
}

}  // namespace

// Imports SOURCE into Channellists/NAME.txt: a new list or an update of the
// existing one, replaced in one step; the report goes to standard output.
int RunImport(const Options& o, const Io& io) {
  std::ostream& out = io.Out;
  std::ostream& err = io.Err;
  if (o.Name && !ListNameProblem(*o.Name).empty()) {
    err << "mxv316-cli: " << ListNameProblem(*o.Name) << "\n";
    return kExitFailure;
  }
  ImportPlan plan;
  try {
    plan = ReadImportSource(o);
  } catch (const ImportError& e) {
    err << "mxv316-cli: " << o.Files[0] << ": " << e.what() << "\n";
    return kExitFailure;
  }
  // An installed data folder is read-only: an import goes into the user's own
  // lists, which stand in for the bundled ones, unless a data folder is named.
  const std::string dataLists = ChannellistsFolder(ResolveProgramFolder(o.Data, io.Argv0));
  const std::string userLists = UserListsFolder();
  // A channel file's programmes go into the existing list of its position.
  if (plan.Source.ChannelFile && !o.Name) {
    std::vector<std::string> matches;
    const auto tenths = ParseOrbitalPosition(plan.Position);
    const auto found = tenths
                           ? ListAtPosition(ReadSatelliteNames(ListFolders{dataLists, userLists}),
                                            *tenths, &matches)
                           : std::nullopt;
    if (!found) {
      std::string why =
          "A channel file names no position: choose the list with --name NAME or "
          "--sat POSITION.";
      if (tenths && matches.empty()) {
        why =
            "No list's name ends in " + plan.Position + ": give the list a name with --name NAME.";
      } else if (tenths) {
        why = "Several lists' names end in " + plan.Position + ": choose one with --name NAME.";
      }
      err << "mxv316-cli: " << o.Files[0] << ": " << why << "\n";
      return kExitFailure;
    }
    plan.Name = *found;
  }
  if (const std::string problem = ListNameProblem(plan.Name); !problem.empty()) {
    err << "mxv316-cli: " << problem << " Give the list a name with --name NAME.\n";
    return kExitFailure;
  }
  const bool intoData = ProgramFolderIsChosen(o.Data) || userLists.empty();
  const std::string lists = intoData ? dataLists : userLists;
  const std::string listPath = JoinPath(lists, plan.Name + ".txt");
  // A bundled list is updated into the user's folder, from what it holds.
  const std::string basePath =
      intoData ? listPath : ListPath(ListFolders{dataLists, userLists}, plan.Name);
  if (intoData && !userLists.empty() &&
      listPath != ListPath(ListFolders{dataLists, userLists}, plan.Name)) {
    err << "mxv316-cli: note: " << JoinPath(userLists, plan.Name + ".txt")
        << " stands in for this list in view and in the window\n";
  }
  MergeOptions options;
  options.Prune = o.Prune;
  options.NewListComment = "Imported from " + plan.Origin + " on " + Today();
  MergeResult result;
  try {
    // A list the save would refuse is not read, and another import into it
    // waits until this one has saved: neither starts from the other's old list.
    std::optional<FileUpdateLock> lock;
    if (!o.DryRun) lock.emplace(CheckSaveTarget(listPath));
    std::optional<std::string> existing;
    if (FileExists(basePath)) existing = ReadFileBytes(basePath);
    result = MergeTransponderList(existing, plan.Source, options);
    // A source without one usable transponder makes no new list: it would
    // only offer an empty satellite.
    const bool nothingNew = !existing && result.Added == 0;
    out << listPath << (existing ? ": update" : ": new list")
        << (nothingNew ? " (no usable transponder, nothing written)"
            : o.DryRun ? " (dry run, nothing written)"
                       : "")
        << "\n";
    // A bundled list that the source leaves as it is gets no copy of the user's,
    // which would hide the next version's list.
    const bool changed = !existing || *existing != result.ListBytes;
    if (!o.DryRun && !nothingNew && changed) {
      // The user's folder and its parents may not be there yet.
      std::error_code ec;
      std::filesystem::create_directories(ToFsPath(lists), ec);
      WriteFileAtomically(listPath, result.ListBytes);
    }
  } catch (const AppError& e) {
    err << "mxv316-cli: " << e.Number() << ": " << e.Description() << "\n";
    return kExitFailure;
  }
  for (const std::string& line : result.Report) out << line << "\n";
  return kExitOk;
}

}  // namespace mxv::cli
