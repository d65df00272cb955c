#include "cli/cli_app.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "core/reference_data.h"
#include "core/transponder_import.h"
#include "devicefile/device_file.h"
#include "platform/files.h"
#include "platform/local_date.h"
#include "platform/program_folder.h"
#include "platform/program_version.h"
#include "platform/registry_store.h"
#include "platform/temp_dir.h"
#include "storage/mod_registry.h"
#include "ui/frm_main.h"
#include "ui/messages.h"
#include "ui/null_shell.h"

namespace mxv {
namespace {

constexpr const char* kUsage =
    "usage: mxv316-cli [--data DIR] [--lang de|en|cz] view [--step NAME] [--crlf] [FILE]\n"
    "       mxv316-cli [--data DIR] [--lang de|en|cz] convert [--step NAME] [--stamp N] IN OUT\n"
    "       mxv316-cli [--data DIR] [--lang de|en|cz] export [--step NAME] IN OUT\n"
    "       mxv316-cli [--data DIR] check FILE\n"
    "       mxv316-cli [--data DIR] [--lang de|en|cz] plan [--step NAME] [--svg OUT] FILE\n"
    "       mxv316-cli [--data DIR] import [--name NAME] [--sat POSITION] [--prune] [--dry-run] "
    "SOURCE\n";

constexpr const char* kHelp =
    "\n"
    "Reads and writes the device files and project files of the MXV316 channel converter.\n"
    "\n"
    "commands:\n"
    "  view     print the channel list view, after loading FILE when given\n"
    "  convert  load IN and write it as OUT (a name ending in .cfg is a project file,\n"
    "           any other a device file)\n"
    "  export   load IN and write its view as an RTF document OUT\n"
    "  check    print what a device file holds and whether the tool accepts it\n"
    "  plan     check the plan of FILE: one line per error or note, then the counts;\n"
    "           exit 3 when there is an error\n"
    "  import   make or update a transponder list from a dvbv5 scan table or satellites.xml\n"
    "\n"
    "options:\n"
    "  --data DIR        read the reference data from DIR (import writes into its\n"
    "                    Channellists; without it, into the user's own lists)\n"
    "  --lang de|en|cz   the language of this run (never stored)\n"
    "  --step NAME       the frequency step (view, convert, export, plan)\n"
    "  --crlf            end the view's lines in CR LF (view)\n"
    "  --stamp N         the device file's stamp, 0 to 4095 (convert)\n"
    "  --svg OUT         write the plan picture as the SVG file OUT (plan)\n"
    "  --name NAME       the list's name (import)\n"
    "  --sat POSITION    the satellite of a satellites.xml, e.g. 19.2E (import)\n"
    "  --prune           drop transponders the source no longer has (import)\n"
    "  --dry-run         report what would change, write nothing (import)\n"
    "  --help            show this help and exit\n"
    "  --version         show the program's name and version and exit\n";

struct UsageError {
  std::string Text;
};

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

}  // namespace

namespace {

// Messages go to standard error; every question is answered as the command
// line's meaning asks: go on (OK, Yes).
class CliShell : public NullShell {
 public:
  explicit CliShell(std::ostream& err) : err_(err) {}

  std::optional<double> FixedClock;

  MsgAnswer MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override {
    err_ << WithLf(text) << "\n";
    return NullShell::MsgBox(text, caption, icon, buttons);
  }
  double SecondsSinceMidnight() override {
    if (FixedClock) return *FixedClock;
    return LocalSecondsSinceMidnight(std::chrono::system_clock::now());
  }

 private:
  std::ostream& err_;
};

struct Options {
  bool Help = false;
  bool Version = false;
  std::string Data;
  std::optional<int> Language;
  std::string Command;
  std::optional<std::string> Step;
  std::optional<int> Stamp;
  std::optional<std::string> Svg;
  bool Crlf = false;
  std::optional<std::string> Name;
  std::optional<std::string> Sat;
  bool Prune = false;
  bool DryRun = false;
  std::vector<std::string> Files;
};

std::string NextValue(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
  return args[++i];
}

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.Help = true;
      return o;
    } else if (a == "--version") {
      o.Version = true;
      return o;
    } else if (a == "--data") {
      o.Data = NextValue(args, i);
    } else if (a == "--lang") {
      const std::string v = NextValue(args, i);
      if (v == "de") {
        o.Language = kGerman;
      } else if (v == "en") {
        o.Language = kEnglish;
      } else if (v == "cz") {
        o.Language = kCzech;
      } else {
        throw UsageError{"unknown language: " + v};
      }
    } else if (a == "--step" && (o.Command == "view" || o.Command == "convert" ||
                                 o.Command == "export" || o.Command == "plan")) {
      o.Step = NextValue(args, i);
    } else if (a == "--crlf" && o.Command == "view") {
      o.Crlf = true;
    } else if (a == "--stamp" && o.Command == "convert") {
      const std::string v = NextValue(args, i);
      int stamp = -1;
      try {
        std::size_t used = 0;
        stamp = std::stoi(v, &used);
        if (used != v.size()) stamp = -1;
      } catch (const std::exception&) {
      }
      if (stamp < 0 || stamp > 4095) throw UsageError{"--stamp takes 0 to 4095, not " + v};
      o.Stamp = stamp;
    } else if (a == "--svg" && o.Command == "plan") {
      o.Svg = NextValue(args, i);
    } else if (a == "--name" && o.Command == "import") {
      o.Name = NextValue(args, i);
    } else if (a == "--sat" && o.Command == "import") {
      o.Sat = NextValue(args, i);
    } else if (a == "--prune" && o.Command == "import") {
      o.Prune = true;
    } else if (a == "--dry-run" && o.Command == "import") {
      o.DryRun = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      throw UsageError{"unknown option: " + a};
    } else if (o.Command.empty()) {
      if (a != "view" && a != "convert" && a != "export" && a != "check" && a != "plan" &&
          a != "import")
        throw UsageError{"unknown command: " + a};
      o.Command = a;
    } else {
      o.Files.push_back(a);
    }
  }
  if (o.Command.empty()) throw UsageError{"no command given"};
  const std::size_t wanted = o.Command == "convert" || o.Command == "export" ? 2 : 1;
  if (o.Files.size() > wanted || (o.Command != "view" && o.Files.size() < wanted)) {
    throw UsageError{"wrong number of files for " + o.Command};
  }
  return o;
}

int StepIndex(const FrmMain& form, const std::string& name) {
  for (std::size_t k = 0; k < form.mRMxv.size(); ++k) {
    if (form.mRMxv[k].Caption == name) return static_cast<int>(k);
  }
  return -1;
}

// Loads a device or project file into the form as the window's load commands
// do; false when refused.
bool LoadInto(FrmMain& form, const std::string& path, std::ostream& err) {
  if (IsProjectPath(path)) {
    try {
      form.LoadProjectFile(path);
      return !form.Ended();
    } catch (const AppError& e) {
      err << WithLf(form.ProjectErrorText(e, false)) << "\n";
      return false;
    }
  }
  try {
    std::int64_t size = 0;
    const std::string bytes = ReadDeviceFileBytes(path, &size);
    if (bytes.empty()) {
      err << form.GetMessageText(3017) << "\n";
      return false;
    }
    form.LoadDeviceFile(bytes);
    return !form.Ended();
  } catch (const AppError& e) {
    err << WithLf(form.FileErrorText(e, 3014, false)) << "\n";
    return false;
  }
}

class FormRun {
 public:
  FormRun(const Options& o, const char* argv0, std::ostream& err) : shell_(err) {
    FormOptions options;
    options.ProgramFolder = ResolveProgramFolder(o.Data, argv0);
    options.UserListsFolder = UserListsFolder();
    options.TempDir = scratch_.Path();
    options.Language = o.Language;
    // The stored language when --lang is not given; the command line never
    // stores one.
    options.ReadStoredLanguage = [] {
      const std::unique_ptr<RegistryStore> registry = OpenProgramRegistry();
      return ReadStoredLanguage(*registry);
    };
    form_ = std::make_unique<FrmMain>(shell_, options);
  }
  ~FormRun() {
    if (form_) form_->Form_Terminate();
  }
  FormRun(const FormRun&) = delete;
  FormRun& operator=(const FormRun&) = delete;
  FrmMain& Form() { return *form_; }
  CliShell& Shell() { return shell_; }

 private:
  // A folder of this run's own, so a command line run never touches the
  // scratch files of an open window.
  ScratchFolder scratch_;
  CliShell shell_;
  std::unique_ptr<FrmMain> form_;
};

// Selects --step when given; false (usage) when no step has that name.
bool ApplyStep(FrmMain& form, const Options& o, std::ostream& err) {
  if (!o.Step) return true;
  const int index = StepIndex(form, *o.Step);
  if (index < 0) {
    err << "mxv316-cli: unknown frequency step: " << *o.Step << "\n" << kUsage;
    return false;
  }
  form.SelectFrequencyStep(index);
  return true;
}

// Starts the form, loads IN (when given) and selects --step: the exit code
// when one of them stops the command.
std::optional<int> LoadWithStep(FrmMain& form, const Options& o, std::ostream& err) {
  if (!form.Form_Load()) return kExitFailure;
  if (!o.Files.empty() && !LoadInto(form, o.Files[0], err)) return kExitFailure;
  if (!ApplyStep(form, o, err)) return kExitUsage;
  if (form.Ended()) return kExitFailure;
  return std::nullopt;
}

int RunView(const Options& o, const char* argv0, std::ostream& out, std::ostream& err) {
  FormRun run(o, argv0, err);
  FrmMain& form = run.Form();
  if (const std::optional<int> stopped = LoadWithStep(form, o, err)) return *stopped;
  // After a project load the window shows the plan without its header.
  if (o.Files.empty() || !IsProjectPath(o.Files[0]) || o.Step) form.RefreshChannelList();
  const std::string text = form.Rtb.Text();
  out << (o.Crlf ? text : WithLf(text));
  return form.Ended() ? kExitFailure : kExitOk;
}

int RunConvert(const Options& o, const char* argv0, std::ostream& err) {
  FormRun run(o, argv0, err);
  FrmMain& form = run.Form();
  if (!form.Form_Load()) return kExitFailure;
  if (!LoadInto(form, o.Files[0], err)) return kExitFailure;
  if (!ApplyStep(form, o, err)) return kExitUsage;
  if (o.Stamp) run.Shell().FixedClock = *o.Stamp;
  const bool project = IsProjectPath(o.Files[1]);
  try {
    if (project) {
      form.SaveProjectFile(o.Files[1]);
    } else {
      form.WriteDeviceFile(o.Files[1]);
    }
  } catch (const AppError& e) {
    err << WithLf(project ? form.ProjectErrorText(e, true) : form.FileErrorText(e, 3020, true))
        << "\n";
    return kExitFailure;
  }
  return form.Ended() ? kExitFailure : kExitOk;
}

// Writes the view of IN, as view shows it, with its header as the export
// command does; an existing OUT is replaced as by the answer Yes.
int RunExport(const Options& o, const char* argv0, std::ostream& err) {
  FormRun run(o, argv0, err);
  FrmMain& form = run.Form();
  if (const std::optional<int> stopped = LoadWithStep(form, o, err)) return *stopped;
  if (!IsProjectPath(o.Files[0]) || o.Step) form.RefreshChannelList();
  try {
    form.ExportChannelList(o.Files[1]);
  } catch (const AppError& e) {
    err << WithLf(form.ExportErrorText(e)) << "\n";
    return kExitFailure;
  }
  return form.Ended() ? kExitFailure : kExitOk;
}

// Checks the plan of FILE as the window's plan check does: one line per
// finding in the order of the output channels, then the counts; --svg writes
// the picture as every file is written.
int RunPlan(const Options& o, const char* argv0, std::ostream& out, std::ostream& err) {
  FormRun run(o, argv0, err);
  FrmMain& form = run.Form();
  if (const std::optional<int> stopped = LoadWithStep(form, o, err)) return *stopped;
  const std::vector<PlanFinding> findings = form.CheckCurrentPlan();
  const int language = form.State().CurrentLanguage;
  int errors = 0;
  for (const PlanFinding& f : findings) {
    const bool error = f.Severity == PlanSeverity::kError;
    errors += error ? 1 : 0;
    out << (error ? "error: " : "note: ") << f.Text(language) << "\n";
  }
  out << "errors " << errors << ", notes " << findings.size() - errors << "\n";
  if (o.Svg) {
    try {
      WriteFileAtomically(*o.Svg, form.CurrentPlanSvg());
    } catch (const AppError& e) {
      err << "mxv316-cli: " << e.Number() << ": " << e.Description() << "\n";
      return kExitFailure;
    }
  }
  return errors > 0 ? kExitPlanError : kExitOk;
}

std::string Hex(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
  return buf;
}

// A text taken from the file, in double quotes, so that any byte keeps the
// output one line per field: backslash, quote and control bytes are escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The name of the step the load command would leave selected (the last one
// whose sum matches), or "" when none does.
std::string MatchingStep(const std::string& folder, int stepSum) {
  std::string match;
  for (const std::string& name : ListStepNames(folder)) {
    if (ReadRasFile(RasPath(folder, name))[9] == stepSum) match = name;
  }
  return match;
}

// Prints what a device file holds, one "Key: value" line per field, then one
// "Problem:" line per reason the load command or the checksum refuses it.
int RunCheck(const Options& o, const char* argv0, std::ostream& out, std::ostream& err) {
  const std::string folder = ResolveProgramFolder(o.Data, argv0);
  const std::string& path = o.Files[0];
  std::string bytes;
  std::int64_t size = 0;
  try {
    bytes = ReadDeviceFileBytes(path, &size);
  } catch (const AppError& e) {
    err << e.Number() << ": " << e.Description() << "\n";
    return kExitFailure;
  }
  out << "File: " << path << "\n";
  out << "Size: " << size << " bytes\n";
  if (bytes.empty()) {
    out << "Problem: Wrong file size " << size << " bytes, expected " << kDeviceFileSize << ".\n";
    out << "Result: refused\n";
    return kExitFailure;
  }
  const DecodeResult decoded = DecodeDeviceFile(bytes);
  if (decoded.Problem != DeviceFileProblem::kNone) {
    out << "Problem: " << decoded.Message << "\n";
    out << "Result: refused\n";
    return kExitFailure;
  }
  const DeviceFileContent& c = decoded.Content;
  std::vector<std::string> problems;
  out << "Identification: " << Quoted(c.Identification) << "\n";
  out << "Version: " << int(c.Version.Major) << "." << int(c.Version.Minor) << "."
      << int(c.Version.Revision) << "\n";
  out << "Stamp: " << (c.Stamp >= 0 ? std::to_string(c.Stamp) : std::string("none")) << "\n";
  for (int k = 0; k < kLnbInputCount; ++k) {
    out << "LNB" << k + 1 << ": " << BandName(c.BandIndexes[k]) << " "
        << Quoted(c.SatelliteNames[k]) << "\n";
  }
  for (int s = 0; s < kChannelSlotCount; ++s) {
    const DeviceChannelItem& item = c.Channels[s];
    out << "Slot " << s << ": ";
    if (item.Lnb == 0) {
      out << "free";
      if (item.IfFreq != 0) out << " IF " << item.IfFreq << " MHz";
    } else {
      out << "LNB" << int(item.Lnb) << " IF " << item.IfFreq << " MHz";
    }
    out << "\n";
    // A free slot takes the first input's band, as the load does.
    const int input = LnbInputIndex(item.Lnb);
    if (!SatFreqFitsIf(item.IfFreq, c.BandIndexes[input >= 0 ? input : 0])) {
      problems.push_back("satellite frequency of slot " + std::to_string(s) + " out of range");
    }
  }
  out << "Step values:";
  for (std::int16_t v : c.StepValues) out << " " << v;
  out << "\nStep sum: " << c.StepSum << "\n";
  std::string match;
  try {
    match = MatchingStep(folder, c.StepSum);
  } catch (const ReferenceDataError& e) {
    err << WithLf(e.what()) << "\n";
    return kExitFailure;
  }
  out << "Matching step: " << (match.empty() ? std::string("none") : Quoted(match)) << "\n";
  if (match.empty()) problems.push_back("no frequency step matches the step sum");
  out << "Checksum: " << Hex(c.Checksum);
  if (c.ChecksumOk) {
    out << " ok\n";
  } else {
    out << " wrong, expected " << Hex(c.ExpectedChecksum) << "\n";
    problems.push_back("checksum wrong");
  }
  for (const std::string& p : problems) out << "Problem: " << p << "\n";
  out << "Result: " << (problems.empty() ? "accepted" : "refused") << "\n";
  return problems.empty() ? kExitOk : kExitFailure;
}

struct ImportPlan {
  ImportSource Source;
  std::string Name;
  std::string Origin;  // what the new list's comment names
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
  if (DetectSourceFormat(bytes) == SourceFormat::kScanTable) {
    if (o.Sat) throw ImportError("--sat chooses a satellite of a satellites.xml file only.");
    plan.Source = ReadScanTable(bytes);
    plan.Name = FileNameOf(path);
  } else {
    if (!o.Sat) throw ImportError("A satellites.xml source needs --sat POSITION, such as 19.2E.");
    plan.Source = ReadSatellitesXml(bytes, *o.Sat);
    plan.Name = plan.Source.SatelliteName;
    plan.Origin += " (" + *o.Sat + ")";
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

// Imports SOURCE into Channellists/NAME.txt: a new list or an update of the
// existing one, replaced in one step; the report goes to standard output.
int RunImport(const Options& o, const char* argv0, std::ostream& out, std::ostream& err) {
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
  if (const std::string problem = ListNameProblem(plan.Name); !problem.empty()) {
    err << "mxv316-cli: " << problem << " Give the list a name with --name NAME.\n";
    return kExitFailure;
  }
  // An installed data folder is read-only: an import goes into the user's own
  // lists, which stand in for the bundled ones, unless a data folder is named.
  const std::string dataLists = ChannellistsFolder(ResolveProgramFolder(o.Data, argv0));
  const std::string userLists = UserListsFolder();
  const bool intoData = ProgramFolderIsChosen(o.Data) || userLists.empty();
  const std::string lists = intoData ? dataLists : userLists;
  const std::string listPath = JoinPath(lists, plan.Name + ".txt");
  // A bundled list is updated into the user's folder, from what it holds.
  const std::string basePath =
      intoData ? listPath : ListPath(ListFolders{dataLists, userLists}, plan.Name);
  if (intoData && !userLists.empty() && listPath != ListPath(ListFolders{dataLists, userLists},
                                                             plan.Name)) {
    err << "mxv316-cli: note: " << JoinPath(userLists, plan.Name + ".txt")
        << " stands in for this list in view and in the window\n";
  }
  MergeOptions options;
  options.Prune = o.Prune;
  options.NewListComment = "Imported from " + plan.Origin + " on " + Today();
  MergeResult result;
  try {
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

}  // namespace

int RunCli(const std::vector<std::string>& args, const char* argv0, std::ostream& out,
           std::ostream& err) {
  Options o;
  try {
    o = ParseArgs(args);
  } catch (const UsageError& e) {
    err << "mxv316-cli: " << e.Text << "\n" << kUsage;
    return kExitUsage;
  }
  if (o.Help) {
    out << kUsage << kHelp;
    return kExitOk;
  }
  if (o.Version) {
    out << "mxv316-cli " << kProgramVersion << "\n";
    return kExitOk;
  }
  try {
    if (o.Command == "view") return RunView(o, argv0, out, err);
    if (o.Command == "convert") return RunConvert(o, argv0, err);
    if (o.Command == "export") return RunExport(o, argv0, err);
    if (o.Command == "import") return RunImport(o, argv0, out, err);
    if (o.Command == "plan") return RunPlan(o, argv0, out, err);
    return RunCheck(o, argv0, out, err);
  } catch (const AppError& e) {
    err << "Systemerror:  " << e.Number() << "\n" << e.Description() << "\n" << e.Source() << "\n";
  } catch (const std::exception& e) {
    err << "Systemerror: " << e.what() << "\n";
  }
  return kExitFailure;
}

}  // namespace mxv
