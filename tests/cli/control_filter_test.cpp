#include "cli/control_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace mxv::cli {
namespace {

// What reaches the stream behind the filter, written whole and written a
// byte at a time: a CR or a two-byte control is told by the byte after it,
// in the same write or the next.
TEST(ControlFilterTest, ShowsControlCharactersAsQuestionMarks) {
  const struct {
    std::string In;
    std::string Out;
  } cases[] = {
      {"plain text, \xC3\xA4 \xE2\x82\xAC", "plain text, \xC3\xA4 \xE2\x82\xAC"},
      {"a\tb\nc\r\n", "a\tb\nc\r\n"},
      {"red \x1B[31mtext\x1B[0m", "red ?[31mtext?[0m"},
      {"bell\a back\b del\x7F nul" + std::string(1, '\0'), "bell? back? del? nul?"},
      {"line\rover", "line?over"},
      {"ends in CR\r", "ends in CR?"},
      {"a list line's own CR before the line end\r\r\n",
       "a list line's own CR before the line end\r\r\n"},
      {"CRs\r\ramid", "CRs??amid"},
      {"C1 CSI \xC2\x9B"
       "31m, NEL \xC2\x85, \xC2\x80\xC2\x9F",
       "C1 CSI ?31m, NEL ?, ??"},
      {"not C1: \xC2\xA0 \xC2\xBF \xC2", "not C1: \xC2\xA0 \xC2\xBF \xC2"},
      {"\xC2\r\n", "\xC2\r\n"},
      {"\xC2\xC2\x9B", "\xC2?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    for (const bool byBytes : {false, true}) {
      std::ostringstream target;
      {
        ControlFilterBuffer filter(target.rdbuf());
        std::ostream out(&filter);
        if (byBytes) {
          for (const char ch : c.In) out.put(ch).flush();
        } else {
          out << c.In;
        }
        EXPECT_TRUE(out.good());
      }
      EXPECT_EQ(target.str(), c.Out) << (byBytes ? "byte by byte" : "whole");
    }
  }
}

}  // namespace
}  // namespace mxv::cli
