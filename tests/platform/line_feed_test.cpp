#include "platform/line_feed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace mxv {
namespace {

std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  LineFeeds feeds(text);
  for (std::string_view line; feeds.NextLine(line);) lines.emplace_back(line);
  return lines;
}

// The lines a plain search finds: every line feed ends one, and a last line
// without one is a line too.
std::vector<std::string> PlainLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return lines;
}

TEST(LineFeedsTest, FindsTheLinesAPlainSearchFinds) {
  EXPECT_TRUE(LinesOf("").empty());
  EXPECT_EQ(LinesOf("\n"), std::vector<std::string>{""});
  EXPECT_EQ(LinesOf("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  // Texts across the 64-byte steps, with bytes of every value: a line feed
  // at every place of a step and none at all.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 300, '\0');
    const unsigned feedsOneIn = 1 + random() % 40;
    for (char& c : text) {
      c = random() % feedsOneIn == 0 ? '\n' : static_cast<char>(random() % 256);
    }
    ASSERT_EQ(LinesOf(text), PlainLines(text)) << "round " << round;
  }
}

}  // namespace
}  // namespace mxv
