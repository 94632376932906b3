#include "app/diagnostics/markdown_text.h"

#include <gtest/gtest.h>

namespace murvi {
namespace {

TEST(MarkdownText, MarkupIsEscapedAndLineBreaksBecomeSpaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"Deep Work", "Deep Work"},
      {"Work-Life: 1. (yes)!", "Work-Life: 1. (yes)!"},
      {"# Heading", "\\# Heading"},
      {"a\nb\r\nc\td", "a b  c d"},
      {"<img src=x>", "\\<img src=x\\>"},
      {"[link](http://x)", "\\[link\\](http://x)"},
      {"*a* _b_ `c` ~d~ |e| &amp; \\", "\\*a\\* \\_b\\_ \\`c\\` \\~d\\~ |e| \\&amp; \\\\"},
      {"Café ☕", "Café ☕"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(markdownText(text), shown) << text;
}

TEST(MarkdownText, CodeSpansAreFencedLongerThanAnyBacktickRunInside) {
  const std::pair<const char*, const char*> cases[] = {
      {"softUnblock.grant.x", "`softUnblock.grant.x`"},
      {"a`b", "``a`b``"},
      {"a``b`", "``` a``b` ```"},
      {"line\nbreak", "`line break`"},
      {"", "``"},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(markdownCode(text), code) << text;
}

}  // namespace
}  // namespace murvi
