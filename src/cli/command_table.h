#pragma once

// The one table of commands and options: parsing, the usage lines and --help
// all come from it, so that they cannot drift apart.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mxv::cli {

// What the command line asked for.
struct Options {
  bool Help = false;
  bool Version = false;
  std::string Data;
  std::optional<int> Language;
  std::string Command;
  std::optional<std::string> Step;
  std::optional<int> Stamp;
  std::optional<std::string> Svg;
  bool Free = false;
  bool DropUnmapped = false;
  bool Crlf = false;
  std::optional<std::string> Name;
  std::optional<std::string> Sat;
  std::vector<std::string> Satellites;  // find, autoplan: --sat, in the order given
  bool Prune = false;
  bool DryRun = false;
  std::optional<std::string> Base;
  std::optional<std::string> Wanted;
  std::optional<std::string> Out;
  std::vector<std::string> Files;
};

// Where a command writes, and how the program was started.
struct Io {
  std::ostream& Out;
  std::ostream& Err;
  const char* Argv0;
};

using CommandRun = int (*)(const Options&, const Io&);

// A command's MaxFiles when it takes any number of operands.
inline constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

struct CommandEntry {
  const char* Name;
  bool TakesLanguage;             // the usage line offers --lang
  const char* Operands;           // after the options in the usage line
  std::vector<const char*> Help;  // the help's lines for it
  std::size_t MinFiles;
  std::size_t MaxFiles;  // kAnyCount for no limit
  CommandRun Run;
};

// A command line that cannot be run: the text for standard error.
struct UsageError {
  std::string Text;
};

const std::vector<CommandEntry>& Commands();
const CommandEntry& CommandNamed(const std::string& name);

// Throws UsageError.
Options ParseArgs(const std::vector<std::string>& args);

std::string UsageText();
std::string HelpText();

}  // namespace mxv::cli
