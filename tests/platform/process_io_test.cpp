#include "platform/process_io.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

namespace mxv {
namespace {

// What a console gets at once: the bytes up to the last whole character.
TEST(WholeUtf8LengthTest, Table) {
  const struct {
    std::string Text;
    std::size_t Whole;
  } cases[] = {
      {"", 0},
      {"plain", 5},
      {"T\xC3\xBC", 3},             // Tü
      {"T\xC3", 1},                 // the ü cut after its first byte
      {"\xE2\x82\xAC", 3},          // €
      {"x\xE2\x82", 1},             // € cut after two of three bytes
      {"x\xE2", 1},                 // ... after one
      {"\xF0\x9F\x93\xA1", 4},      // a four-byte character, whole
      {"ab\xF0\x9F\x93", 2},        // ... cut after three
      {"\x80\x80\x80\x80\x80", 5},  // stray continuation bytes count as whole
      {"a\xBC", 2},                 // one stray byte after ASCII
      {"line\n", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeUtf8Length(c.Text), c.Whole) << ::testing::PrintToString(c.Text);
  }
}

TEST(EnvironmentValueTest, Utf8ValueAndUnsetVariable) {
  const std::string value = "C:\\Daten\\Pl\xC3\xA4n \xE2\x82\xAC \xE4\xB8\xAD";  // Plän € 中
  {
    const test::ScopedEnv set("MXV316_TEST_VALUE", value);
    EXPECT_EQ(EnvironmentValue("MXV316_TEST_VALUE"), value);
  }
  const test::ScopedEnv unset("MXV316_TEST_VALUE", std::nullopt);
  EXPECT_EQ(EnvironmentValue("MXV316_TEST_VALUE"), "");
}

}  // namespace
}  // namespace mxv
