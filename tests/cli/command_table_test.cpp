#include "cli/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace mxv::cli {
namespace {

// The options the usage line of a command offers after its name.
std::vector<std::string> UsageOptions(const std::string& command) {
  const std::string usage = UsageText();
  const std::size_t at = usage.find(" " + command + " ");
  if (at == std::string::npos) return {};
  const std::string line = usage.substr(at, usage.find('\n', at) - at);
  std::vector<std::string> options;
  const std::regex option(R"(\[(--[a-z-]+)( [^\]]+)?\])");
  for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it)
    options.push_back((*it)[1].str() + ((*it)[2].matched ? " " : ""));
  return options;
}

// Parsing, the usage and the help come from one table: every option a usage
// line offers is taken after that command and refused after the others, and
// the help explains every command and option the usage names.
TEST(CommandTableTest, UsageParsingAndHelpAgree) {
  const std::string help = HelpText();
  for (const CommandEntry& command : Commands()) {
    SCOPED_TRACE(command.Name);
    EXPECT_NE(help.find(std::string("\n  ") + command.Name + " "), std::string::npos);
    for (const std::string& option : UsageOptions(command.Name)) {
      const bool takesValue = option.back() == ' ';
      const std::string name = takesValue ? option.substr(0, option.size() - 1) : option;
      EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
      for (const CommandEntry& other : Commands()) {
        std::vector<std::string> args = {other.Name, name};
        if (takesValue) args.push_back(name == "--stamp" ? "1" : "x");
        for (std::size_t n = 0; n < other.MinFiles; ++n) args.push_back("f" + std::to_string(n));
        const std::vector<std::string> offers = UsageOptions(other.Name);
        if (std::find(offers.begin(), offers.end(), option) != offers.end()) {
          EXPECT_NO_THROW(ParseArgs(args)) << other.Name << " " << name;
        } else {
          EXPECT_THROW(ParseArgs(args), UsageError) << other.Name << " " << name;
        }
      }
    }
  }
}

TEST(CommandTableTest, FileCountsFollowTheTable) {
  for (const CommandEntry& command : Commands()) {
    SCOPED_TRACE(command.Name);
    // A command that takes any number is tried with a few more than its least.
    const std::size_t tried =
        command.MaxFiles == kAnyCount ? command.MinFiles + 3 : command.MaxFiles + 1;
    for (std::size_t n = 0; n <= tried; ++n) {
      std::vector<std::string> args = {command.Name};
      for (std::size_t k = 0; k < n; ++k) args.push_back("f" + std::to_string(k));
      if (n >= command.MinFiles && n <= command.MaxFiles) {
        EXPECT_NO_THROW(ParseArgs(args)) << n;
      } else {
        EXPECT_THROW(ParseArgs(args), UsageError) << n;
      }
    }
  }
}

}  // namespace
}  // namespace mxv::cli
