#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
namespace mxv {
namespace {

// Sets or removes MXV316_DATA_DIR for one test and restores it afterwards.
class DataDirEnv {
 public:
  explicit DataDirEnv(const char* value) {
    if (const char* old = std::getenv(kName)) old_ = old;
    if (value) {
      ::setenv(kName, value, 1);
    } else {
      ::unsetenv(kName);
    }
  }
  ~DataDirEnv() {
    if (old_) {
      ::setenv(kName, old_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "MXV316_DATA_DIR";
  std::optional<std::string> old_;
};

std::string TestExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(ResolveProgramFolderTest, OptionBeatsEnvironment) {
  DataDirEnv env("/from/env");
  EXPECT_EQ(ResolveProgramFolder("/from/option", "/bin/x"), "/from/option");
}

TEST(ResolveProgramFolderTest, EnvironmentBeatsExecutableFolder) {
  DataDirEnv env("/from/env");
  EXPECT_EQ(ResolveProgramFolder("", "/bin/x"), "/from/env");
}

TEST(ResolveProgramFolderTest, ExecutableFolderLast) {
  DataDirEnv env(nullptr);
  EXPECT_EQ(ResolveProgramFolder("", "/elsewhere/x"), TestExecutableFolder());
}

TEST(ResolveProgramFolderTest, EmptyEnvironmentValueIsIgnored) {
  DataDirEnv env("");
  EXPECT_EQ(ResolveProgramFolder("", nullptr), TestExecutableFolder());
}

}  // namespace
}  // namespace mxv
#endif
