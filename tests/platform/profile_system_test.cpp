// The profile engine against the system's own profile functions (Windows only):
// every case of the engine's table runs through both. Reads must agree exactly;
// a change is compared by reading every section and key back, because the
// system may lay out the rest of the file in its own way.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "profile_cases.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

using test::EngineCase;
using test::ProfileOp;

// A default no file holds, so a missing key is told from an empty value.
constexpr const char* kMissing = "\x01<missing>";

std::string SystemRead(const std::string& path, const std::string& section,
                       const std::string& key) {
  std::vector<char> buffer(1 << 16);
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), path.c_str());
  const std::string value(buffer.data(), n);
  return value == kMissing ? "<missing>" : value;
}

std::vector<std::string> SplitAtNuls(const std::vector<char>& buffer, DWORD n) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    const std::string name(buffer.data() + i);
    if (name.empty()) break;
    names.push_back(name);
    i += static_cast<DWORD>(name.size()) + 1;
  }
  return names;
}

std::vector<std::string> SystemKeys(const std::string& path, const std::string& section) {
  std::vector<char> buffer(1 << 16);
  const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), path.c_str());
  return SplitAtNuls(buffer, n);
}

std::vector<std::string> SystemSections(const std::string& path) {
  std::vector<char> buffer(1 << 16);
  const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 path.c_str());
  return SplitAtNuls(buffer, n);
}

void SystemChange(const std::string& path, const test::ProfileOperation& o) {
  switch (o.Op) {
    case ProfileOp::kWrite:
      WritePrivateProfileStringA(o.Section.c_str(), o.Key.c_str(), o.Value.c_str(), path.c_str());
      break;
    case ProfileOp::kDeleteKey:
      WritePrivateProfileStringA(o.Section.c_str(), o.Key.c_str(), nullptr, path.c_str());
      break;
    case ProfileOp::kDeleteSection:
      WritePrivateProfileStringA(o.Section.c_str(), nullptr, nullptr, path.c_str());
      break;
    default:
      break;
  }
}

// What a file holds, read the way the profile functions see it: every section
// with its keys in order and each key's value. The engine reads its own bytes;
// the system reads its file.
using Holdings = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Holdings EngineHoldings(const std::string& bytes) {
  const ProfileText text(bytes);
  Holdings out;
  for (const std::string& s : text.Sections()) {
    if (out.count(s)) continue;  // a section named twice: the first one counts
    auto& keys = out[s];
    for (const std::string& k : text.Keys(s)) keys.push_back({k, *text.Read(s, k)});
  }
  return out;
}

Holdings SystemHoldings(const std::string& path) {
  Holdings out;
  for (const std::string& s : SystemSections(path)) {
    if (out.count(s)) continue;
    auto& keys = out[s];
    for (const std::string& k : SystemKeys(path, s)) {
      keys.push_back({k, SystemRead(path, s, k)});
    }
  }
  return out;
}

std::string Describe(const Holdings& h) {
  std::string out;
  for (const auto& [section, keys] : h) {
    out += "[" + section + "]";
    for (const auto& [k, v] : keys) out += " " + k + "=" + v + ";";
    out += " ";
  }
  return out;
}

// Where the system's functions and the engine part, and the engine is right for
// this program: case name -> why.
const std::map<std::string, std::string>& KnownDisagreements() {
  static const std::map<std::string, std::string> known = {
      // Which lines are comments is ours to choose; a line the user turned into
      // a comment must neither be read as a setting nor be changed by a write.
      // The system reads ";k" as a key named ";k", though its lists leave it out.
      {"CommentNeverMatches", "a ';' line is a comment"},
      // Names match without regard to letter case, and the files are Windows-1252:
      // "\xC4" and "\xE4" are the same letter. Wine's profile functions fold only
      // A to Z.
      {"Windows1252LettersIgnoreCase", "Windows-1252 letters fold"},
  };
  return known;
}

TEST(ProfileSystemTest, TheEngineAndTheSystemAgreeOnEveryCase) {
  test::TempFolder folder;
  std::vector<std::string> disagreements;
  for (const EngineCase& c : test::ProfileEngineCases()) {
    // One file per case: the system keeps a profile it has read in a cache.
    const std::string path = folder.File(std::string(c.Name) + ".ini");
    test::WriteBytes(path, c.File);
    ProfileText engine(c.File);
    const std::string engineResult = test::RunOnEngine(c.Op, engine);
    std::string systemResult;
    switch (c.Op.Op) {
      case ProfileOp::kRead:
        systemResult = SystemRead(path, c.Op.Section, c.Op.Key);
        break;
      case ProfileOp::kKeys:
        systemResult = test::Joined(SystemKeys(path, c.Op.Section));
        break;
      case ProfileOp::kSections:
        systemResult = test::Joined(SystemSections(path));
        break;
      default: {
        SystemChange(path, c.Op);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());  // flush the cache
        // Every listed section and key, and the changed key itself, which a
        // list may leave out (a comment-like name).
        std::string e = Describe(EngineHoldings(engine.Bytes()));
        std::string s = Describe(SystemHoldings(path));
        if (!c.Op.Key.empty()) {
          e += c.Op.Key + "=" + engine.Read(c.Op.Section, c.Op.Key).value_or("<missing>");
          s += c.Op.Key + "=" + SystemRead(path, c.Op.Section, c.Op.Key);
        }
        if (e != s) {
          disagreements.push_back(std::string(c.Name) + ": engine " + e + "| system " + s +
                                  "| system bytes \"" + ReadFileBytes(path) + "\"");
        }
        continue;
      }
    }
    if (engineResult != systemResult) {
      disagreements.push_back(std::string(c.Name) + ": engine \"" + engineResult + "\" system \"" +
                              systemResult + "\"");
    }
  }
  std::vector<std::string> unknown;
  for (const std::string& d : disagreements) {
    const std::string name = d.substr(0, d.find(':'));
    if (!KnownDisagreements().count(name)) unknown.push_back(d);
    std::printf("disagreement: %s\n", d.c_str());
  }
  EXPECT_EQ(unknown, std::vector<std::string>{});
}

}  // namespace
}  // namespace mxv
