/*
 * Checks the order in which ResolveProgramFolder picks the program folder: a non-empty option
 * first, then a non-empty MXV316_DATA_DIR value, and last the running test binary's own folder,
 * whatever path or null is passed as the second argument. Each test sets or clears the variable
 * through ScopedEnv, which holds only for that test's scope.
 */
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace mxv {
namespace {

using test::ScopedEnv;
constexpr const char* kName = "MXV316_DATA_DIR";

// The test program's own folder, as the system names it.
std::string TestExecutableFolder() {
#ifdef _WIN32
  // Holds at most MAX_PATH wide characters; the result n is the count written, so the string is
  // built from exactly those characters.
  wchar_t buffer[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return test::Utf8Of(std::filesystem::path(std::wstring(buffer, n)).parent_path());
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
#endif
}

TEST(ResolveProgramFolderTest, OptionBeatsEnvironment) {
  ScopedEnv env(kName, "/from/env");
  EXPECT_EQ(ResolveProgramFolder("/from/option", "/bin/x"), "/from/option");
}

TEST(ResolveProgramFolderTest, EnvironmentBeatsExecutableFolder) {
  ScopedEnv env(kName, "/from/env");
  EXPECT_EQ(ResolveProgramFolder("", "/bin/x"), "/from/env");
}

TEST(ResolveProgramFolderTest, ExecutableFolderLast) {
  ScopedEnv env(kName, std::nullopt);
  // The folder expected is the test binary's own, so "/elsewhere/x" is shown to play no part once
  // option and environment are both absent.
  EXPECT_EQ(ResolveProgramFolder("", "/elsewhere/x"), TestExecutableFolder());
}

TEST(ResolveProgramFolderTest, EmptyEnvironmentValueIsIgnored) {
  ScopedEnv env(kName, "");
  EXPECT_EQ(ResolveProgramFolder("", nullptr), TestExecutableFolder());
}

// A folder name beyond the system's code page comes through as UTF-8.
TEST(ResolveProgramFolderTest, EnvironmentValueIsUtf8) {
  const std::string folder = "C:\\Daten\\\xC5\xA0\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD";  // Šé€中
  ScopedEnv env(kName, folder);
  EXPECT_EQ(ResolveProgramFolder("", "/bin/x"), folder);
}

}  // namespace
}  // namespace mxv
