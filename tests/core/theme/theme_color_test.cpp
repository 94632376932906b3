// Reading the table's hex texts into colours.
#include "core/theme/theme_color.h"

#include <gtest/gtest.h>

namespace murvi {
namespace {

ThemeColor bytes(int r, int g, int b, int a = 255) {
  return ThemeColor{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

TEST(ThemeColorTest, HexTextsOfEveryAcceptedLengthAndTheFallback) {
  struct Case {
    const char* text;
    ThemeColor expected;
  };
  const Case cases[] = {
      {"FFF", bytes(255, 255, 255)},
      {"#FFF", bytes(255, 255, 255)},
      {"#f80", bytes(255, 136, 0)},
      {"#894fa3", bytes(0x89, 0x4f, 0xa3)},
      {"#80FF0000", bytes(255, 0, 0, 128)},  // alpha first
      {"12345", bytes(1, 1, 0, 1)},          // five digits: the near-black fallback
      {"", bytes(1, 1, 0, 1)},
      {"#", bytes(1, 1, 0, 1)},
      {"  (#b026ff)!  ", bytes(0xb0, 0x26, 0xff)},  // punctuation and blanks stripped at both ends
      {"#12G456", bytes(0, 0, 0x12)},               // digits read up to the first non-hex one
      {"0x1234", bytes(0, 0x12, 0x34)},             // the scanner's prefix; six characters counted
      {"#ÄBC", bytes(0, 0, 0)},                     // a letter is kept: three characters, no digits
      // A letter and its combining accent are one character (two code points).
      {"#FF\u0301F", bytes(0, 255, 255)},  // three characters; digits read: FF
      {"#A\u0308BCDEF", bytes(0, 0, 10)},  // six characters; digits read: A
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ThemeColor got = colorFromHex(c.text);
    EXPECT_DOUBLE_EQ(got.red, c.expected.red);
    EXPECT_DOUBLE_EQ(got.green, c.expected.green);
    EXPECT_DOUBLE_EQ(got.blue, c.expected.blue);
    EXPECT_DOUBLE_EQ(got.opacity, c.expected.opacity);
  }
}

}  // namespace
}  // namespace murvi
