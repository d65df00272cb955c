/*
 * Parses the command line and writes its usage and help text, all from two static tables built on
 * first use: one of options, one of commands. ParseArgs reads the arguments left to right, looks
 * each option up by its name together with the command seen so far, and lets its Apply function
 * fill Options. UsageText and HelpText walk the same tables in their order. An option tied to a
 * command is therefore known only after that command's name.
 */
#include "cli/command_table.h"

#include <algorithm>
#include <cstdint>

#include "cli/commands.h"
#include "ui/messages.h"

namespace mxv::cli {
namespace {

constexpr const char* kProgram = "mxv316-cli";
// The help's padded column widths: "autoplan", the longest command at 8 characters, still gets one
// space, and "--drop-unmapped" at 15 gets three. A longer text is not cut; it pushes its help text
// right.
constexpr std::size_t kCommandColumn = 9;  // the help's command names, padded
constexpr std::size_t kOptionColumn = 18;  // the help's options with their values, padded

struct OptionEntry {
  const char* Name;
  const char* Value;  // nullptr for a switch
  std::vector<const char*> Help;
  // The commands it belongs to, after the command's name; none for an option
  // of the program, taken anywhere.
  std::vector<std::string> Commands;
  void (*Apply)(Options&, const std::string& value);
  bool Repeats = false;  // may be given more than once; the usage says so
};

// Accepts only a whole number from 0 to 4095. For "12x", std::stoi uses 2 of the 3 characters, and
// "99999999999" makes std::stoi throw; both leave -1. So these, "4096" and "-1" all end in the
// same UsageError.
int ParseStamp(const std::string& v) {
  int stamp = -1;
  try {
    std::size_t used = 0;
    stamp = std::stoi(v, &used);
    if (used != v.size()) stamp = -1;
  } catch (const std::exception&) {
  }
  if (stamp < 0 || stamp > 4095) throw UsageError{"--stamp takes 0 to 4095, not " + v};
  return stamp;
}

// Only the exact lowercase codes are known, so "DE" is an unknown language.
int ParseLanguage(const std::string& v) {
  if (v == "de") return kGerman;
  if (v == "en") return kEnglish;
  if (v == "cz") return kCzech;
  throw UsageError{"unknown language: " + v};
}

// The order of the entries is the order of the usage and help lines. "--sat" appears twice:
// FindOption takes the first entry that belongs to the command. Import gets one POSITION, find and
// autoplan collect names, and for any other command --sat is unknown.
const std::vector<OptionEntry>& OptionTable() {
  static const std::vector<OptionEntry> options = {
      {"--data",
       "DIR",
       {"read the reference data from DIR (import writes into its",
        "Channellists; without it, into the user's own lists)"},
       {},
       [](Options& o, const std::string& v) { o.Data = v; }},
      {"--lang",
       "de|en|cz",
       {"the language of this run (never stored)"},
       {},
       [](Options& o, const std::string& v) { o.Language = ParseLanguage(v); }},
      {"--step",
       "NAME",
       {"the frequency step"},
       {"view", "convert", "export", "plan", "autoplan"},
       [](Options& o, const std::string& v) { o.Step = v; }},
      {"--drop-unmapped",
       nullptr,
       {"let --step remove the channels it has no output for"},
       {"convert", "export"},
       [](Options& o, const std::string&) { o.DropUnmapped = true; }},
      {"--crlf",
       nullptr,
       {"end the view's lines in CR LF"},
       {"view"},
       [](Options& o, const std::string&) { o.Crlf = true; }},
      {"--stamp",
       "N",
       {"the device file's stamp, 0 to 4095"},
       {"convert"},
       [](Options& o, const std::string& v) { o.Stamp = ParseStamp(v); }},
      {"--svg",
       "OUT",
       {"write the plan picture as the SVG file OUT"},
       {"plan"},
       [](Options& o, const std::string& v) { o.Svg = v; }},
      {"--free",
       nullptr,
       {"list each free output channel with the largest symbol rate it takes"},
       {"plan"},
       [](Options& o, const std::string&) { o.Free = true; }},
      {"--name",
       "NAME",
       {"the list's name"},
       {"import"},
       [](Options& o, const std::string& v) { o.Name = v; }},
      {"--sat",
       "POSITION",
       {"the satellite of a satellites.xml or a channel file, e.g. 19.2E"},
       {"import"},
       [](Options& o, const std::string& v) { o.Sat = v; }},
      {"--sat",
       "NAME",
       {"the list of the satellite NAME only; again for more lists"},
       {"find", "autoplan"},
       [](Options& o, const std::string& v) { o.Satellites.push_back(v); },
       true},
      {"--base",
       "FILE",
       {"keep the inputs and channels of the plan in FILE"},
       {"autoplan"},
       [](Options& o, const std::string& v) { o.Base = v; }},
      {"--wanted",
       "FILE",
       {"the wanted programmes, one a line (UTF-8, # comments)"},
       {"autoplan"},
       [](Options& o, const std::string& v) { o.Wanted = v; }},
      {"--out",
       "OUT",
       {"write the plan made as OUT (.cfg a project, else a device file)"},
       {"autoplan"},
       [](Options& o, const std::string& v) { o.Out = v; }},
      {"--prune",
       nullptr,
       {"drop transponders the source no longer has"},
       {"import"},
       [](Options& o, const std::string&) { o.Prune = true; }},
      {"--dry-run",
       nullptr,
       {"report what would change, write nothing"},
       {"import"},
       [](Options& o, const std::string&) { o.DryRun = true; }},
      {"--help",
       nullptr,
       {"show this help and exit"},
       {},
       [](Options& o, const std::string&) { o.Help = true; }},
      {"--version",
       nullptr,
       {"show the program's name and version and exit"},
       {},
       [](Options& o, const std::string&) { o.Version = true; }},
  };
  return options;
}

// An option with no commands belongs to the program: it is taken with any command, and also before
// a command is named.
bool BelongsTo(const OptionEntry& option, const std::string& command) {
  return option.Commands.empty() || std::find(option.Commands.begin(), option.Commands.end(),
                                              command) != option.Commands.end();
}

const OptionEntry* FindOption(const std::string& arg, const std::string& command) {
  for (const OptionEntry& option : OptionTable()) {
    if (arg == option.Name && BelongsTo(option, command)) return &option;
  }
  return nullptr;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// "--opt VALUE", or "--opt" for a switch.
std::string WithValue(const OptionEntry& option) {
  return option.Value ? std::string(option.Name) + " " + option.Value : option.Name;
}

}  // namespace

// A MaxFiles of SIZE_MAX and one of kAnyCount are the same largest size_t, so autoplan and find
// take any number of operands. Find's MinFiles of 1 makes a bare "find" a usage error.
const std::vector<CommandEntry>& Commands() {
  static const std::vector<CommandEntry> commands = {
      {"view",
       true,
       "[FILE]",
       {"print the channel list view, after loading FILE when given"},
       0,
       1,
       RunView},
      {"convert",
       true,
       "IN OUT",
       {"load IN and write it as OUT (a name ending in .cfg is a project file,",
        "any other a device file)"},
       2,
       2,
       RunConvert},
      {"export",
       true,
       "IN OUT",
       {"load IN and write its view as an RTF document OUT"},
       2,
       2,
       RunExport},
      {"check",
       false,
       "FILE",
       {"print what a device file holds and whether the tool accepts it"},
       1,
       1,
       RunCheck},
      {"plan",
       true,
       "FILE",
       {"check the plan of FILE: one line per error or note, then the counts;",
        "exit 3 when there is an error"},
       1,
       1,
       RunPlan},
      {"autoplan",
       true,
       "[PROGRAMME...]",
       {"make the plan that carries the most wanted programmes with the fewest",
        "output channels and inputs; exit 3 when some are not placed"},
       0,
       SIZE_MAX,
       RunAutoplan},
      {"import",
       false,
       "SOURCE",
       {"make or update a transponder list from a dvbv5 scan table or satellites.xml,",
        "or add the programmes of a VDR channels.conf or dvbv5 channel file"},
       1,
       1,
       RunImport},
      {"find",
       false,
       "TEXT...",
       {"print every programme of the transponder lists whose name holds a TEXT",
        "(letter case aside); exit 3 when none does"},
       1,
       kAnyCount,
       RunFind},
  };
  return commands;
}

// Unknown names throw a UsageError, both for the command word in ParseArgs and for the name
// RunFiltered looks up.
const CommandEntry& CommandNamed(const std::string& name) {
  for (const CommandEntry& command : Commands()) {
    if (name == command.Name) return command;
  }
  throw UsageError{"unknown command: " + name};
}

// Options take effect in order, and the first of -h, --help or --version returns at once. So
// "--help bogus" prints the help, while "bogus --help" fails on the unknown command. Only a full
// parse reaches the check of the command and its operand count.
Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h") {
      o.Help = true;
      return o;
    }
    if (const OptionEntry* option = FindOption(a, o.Command)) {
      std::string value;
      if (option->Value) {
        if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
        // The next argument is the value whatever it looks like: "--data --help" sets Data to
        // "--help".
        value = args[++i];
      }
      option->Apply(o, value);
      if (o.Help || o.Version) return o;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      throw UsageError{"unknown option: " + a};
    } else if (o.Command.empty()) {
      o.Command = CommandNamed(a).Name;
    } else {
      o.Files.push_back(a);
    }
  }
  // Example: "view a b" gives two files against view's MaxFiles of 1, and "convert a" gives one
  // against its MinFiles of 2; both throw here.
  if (o.Command.empty()) throw UsageError{"no command given"};
  const CommandEntry& command = CommandNamed(o.Command);
  if (o.Files.size() < command.MinFiles || o.Files.size() > command.MaxFiles) {
    throw UsageError{"wrong number of files for " + o.Command};
  }
  return o;
}

// One line per command, the first led by "usage: " and the rest by seven spaces that align under
// it. --data is written by hand on each line, and --lang only where TakesLanguage holds.
std::string UsageText() {
  std::string text;
  const char* lead = "usage: ";
  for (const CommandEntry& command : Commands()) {
    text += std::string(lead) + kProgram + " [--data DIR] ";
    if (command.TakesLanguage) text += "[--lang de|en|cz] ";
    text += command.Name;
    for (const OptionEntry& option : OptionTable()) {
      // Program options are skipped here, so --help and --version appear in no usage line. A
      // repeating option is marked with "...".
      if (!option.Commands.empty() && BelongsTo(option, command.Name))
        text += " [" + WithValue(option) + "]" + (option.Repeats ? "..." : "");
    }
    text += std::string(" ") + command.Operands + "\n";
    lead = "       ";
  }
  return text;
}

std::string HelpText() {
  std::string text =
      "\nReads and writes the device files and project files of the MXV316 channel converter.\n"
      "\ncommands:\n";
  // Continuation lines of a command's help start after 11 spaces, under the first line's text,
  // which follows two spaces and the padded name.
  const std::string commandIndent(2 + kCommandColumn, ' ');
  for (const CommandEntry& command : Commands()) {
    for (std::size_t line = 0; line < command.Help.size(); ++line) {
      text += (line == 0 ? "  " + Padded(command.Name, kCommandColumn) : commandIndent) +
              command.Help[line] + "\n";
    }
  }
  text += "\noptions:\n";
  const std::string optionIndent(2 + kOptionColumn, ' ');
  for (const OptionEntry& option : OptionTable()) {
    std::string commands;
    for (const std::string& name : option.Commands)
      commands += (commands.empty() ? "" : ", ") + name;
    for (std::size_t line = 0; line < option.Help.size(); ++line) {
      text += (line == 0 ? "  " + Padded(WithValue(option), kOptionColumn) : optionIndent) +
              option.Help[line];
      // The commands an option belongs to follow only its last help line; for example, "--sat
      // NAME" ends in "(find, autoplan)".
      if (line + 1 == option.Help.size() && !commands.empty()) text += " (" + commands + ")";
      text += "\n";
    }
  }
  return text;
}

}  // namespace mxv::cli
