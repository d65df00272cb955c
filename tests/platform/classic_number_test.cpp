/*
 * Checks the conversion of text to numbers. The whole-number conversions return a value within
 * their type's range or throw AppError carrying the caller's source. ClassicLeadingNumber reads as
 * much number as starts a text, and ParseClassicNumber takes a flag for group separators.
 */
#include "platform/classic_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/app_error.h"

namespace mxv {
namespace {

// The whole-number conversion as project values meet it: the value, or the
// error number it throws.
struct WholeCase {
  std::string Text;
  std::optional<int> Value;
  // 6 for a number beyond the range, 13 for text that is no number; 0 when a value is expected.
  int Error;
};

TEST(ClassicNumberTest, Int16ConversionRoundsAndRefuses) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
  const WholeCase cases[] = {
      {"12", 12, 0},         {" -7 ", -7, 0},  {"+3", 3, 0},      {"2.5", 2, 0},
      {"3.5", 4, 0},         {"-2.5", -2, 0},  {"1e2", 100, 0},   {"32767", 32767, 0},
      {"-32768", -32768, 0}, {"32768", {}, 6}, {"99999", {}, 6},  {"", {}, 13},
      {"abc", {}, 13},       {"12a", {}, 13},  {"1,000", {}, 13}, {"1.2.3", {}, 13},
  };
  for (const WholeCase& c : cases) {
    try {
      const int v = ClassicToInt16(c.Text, "Test");
      // If a case expecting an error returns instead, the empty optional makes this comparison
      // fail.
      EXPECT_EQ(std::optional<int>(v), c.Value) << '"' << c.Text << '"';
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), c.Error) << '"' << c.Text << '"';
      EXPECT_EQ(e.Source(), "Test");
      EXPECT_FALSE(c.Value.has_value()) << '"' << c.Text << '"';
    }
  }
}

TEST(ClassicNumberTest, ByteAndLongRanges) {
  EXPECT_EQ(ClassicToByte("255", "T"), 255);
  EXPECT_THROW(ClassicToByte("256", "T"), AppError);
  EXPECT_THROW(ClassicToByte("-1", "T"), AppError);
  // Written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  EXPECT_EQ(ClassicToInt32("-2147483648", "T"), -2147483647 - 1);
  EXPECT_THROW(ClassicToInt32("2147483648", "T"), AppError);
}

TEST(ClassicNumberTest, LeadingNumberTakesWhatStartsTheText) {
  // Spaces inside the number are skipped, so " 1 2" gives 12; "1e" stops before the incomplete
  // exponent.
  const std::pair<std::string, double> cases[] = {
      {"2", 2},   {"1.6abc", 1.6}, {" 1 2", 12}, {"", 0},    {"x1", 0},
      {"-3", -3}, {"1e1z", 10},    {"1e", 1},    {"..5", 0}, {".5", 0.5},
  };
  for (const auto& [text, value] : cases)
    EXPECT_DOUBLE_EQ(ClassicLeadingNumber(text), value) << text;
}

TEST(ClassicNumberTest, GroupSeparatorsOnlyWhenAsked) {
  double v = 0;
  // With separators allowed the dot groups thousands, so 11.778 becomes 11778.
  EXPECT_TRUE(ParseClassicNumber("11.778", true, &v));
  EXPECT_DOUBLE_EQ(v, 11778);
  EXPECT_TRUE(ParseClassicNumber("11.778", false, &v));
  EXPECT_DOUBLE_EQ(v, 11.778);
  EXPECT_FALSE(ParseClassicNumber("1,5", false, nullptr));
}

}  // namespace
}  // namespace mxv
