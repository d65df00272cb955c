#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "profile_cases.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class ProfileEngineTest : public ::testing::TestWithParam<test::EngineCase> {};

TEST_P(ProfileEngineTest, GivesTheProfileFunctionsResults) {
  const test::EngineCase& c = GetParam();
  ProfileText text(c.File);
  EXPECT_EQ(test::RunOnEngine(c.Op, text), c.Result);
  EXPECT_EQ(text.Bytes(), c.After.value_or(c.File));
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileEngineTest, ::testing::ValuesIn(test::ProfileEngineCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class ProfileFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "p.cfg") const { return folder_.File(name); }
  TempFolder folder_;
};

TEST_F(ProfileFileTest, MissingFileReadsEmptyAndIsNotCreated) {
  EXPECT_FALSE(ReadProfileFile(Path()).Read("S", "k").has_value());
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(ProfileFileTest, ChangeCreatesTheFileAndKeepsOtherLines) {
  ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "1"); });
  EXPECT_EQ(ReadBytes(Path()), "[S]\r\nk=1\r\n");
  WriteBytes(Path(), "; kept\r\n[S]\r\nk=1\r\nextra=x\r\n");
  ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "2"); });
  EXPECT_EQ(ReadBytes(Path()), "; kept\r\n[S]\r\nk=2\r\nextra=x\r\n");
}

TEST_F(ProfileFileTest, ChangeOfAFileThatCannotBeReadKeepsIt) {
  std::filesystem::create_directory(Path());
  EXPECT_THROW(ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "1"); }), AppError);
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

}  // namespace
}  // namespace mxv
