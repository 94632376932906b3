#include "platform/foundation/unicode_text.h"

#include <gtest/gtest.h>

#include "platform/foundation/string_trimming.h"

namespace platform::foundation {
namespace {

TEST(UnicodeText, LowercasesWithoutRegardToLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Deep WORK", "deep work"},
      {"EXAMPLE.COM", "example.com"},
      {"ÄÖÜ Élan", "äöü élan"},
      {"İstanbul", "i\u0307stanbul"},  // the dot stays as a combining mark
      {"ΟΔΟΣ ΣΑ", "οδος σα"},          // a word's last sigma takes the final form
      {"Σ", "σ"},
      {"ẞ", "ß"},
      {"𐐀", "𐐨"},  // outside the basic plane
      {"a\xff"
       "B",
       "a\uFFFD"
       "b"},                   // a malformed byte becomes the replacement character
      {"\xe2\x82", "\uFFFD"},  // so does a truncated sequence
  };
  for (auto [text, expected] : cases) EXPECT_EQ(unicode::lowercased(text), expected) << text;
}

TEST(UnicodeText, ClassifiesWhiteSpaceAndAlphanumerics) {
  for (char32_t c : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00A0', U'\u2007', U'\u2028',
                     U'\u202F', U'\u3000'}) {
    EXPECT_TRUE(unicode::isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'\u200B', U'\uFEFF', U'_'}) {
    EXPECT_FALSE(unicode::isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
  // Letters, combining marks and numbers of any script count; punctuation, symbols and emoji
  // do not.
  for (char32_t c : {U'A', U'z', U'7', U'é', U'\u0301', U'\u0663', U'²', U'Ⅷ', U'א', U'\u0E31'}) {
    EXPECT_TRUE(unicode::isAlphanumeric(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'#', U' ', U'(', U'€', U'\U0001F600', U'\u200D'}) {
    EXPECT_FALSE(unicode::isAlphanumeric(c)) << static_cast<unsigned>(c);
  }
}

TEST(UnicodeText, SplitsUtf8IntoCodePointsMarkingMalformedBytes) {
  auto points = unicode::codePoints("a\u00e9\xc0\xaf\xed\xa0\x80\U0001F600");
  // An overlong form and an encoded surrogate are malformed, one point per byte that cannot
  // start or continue a sequence.
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[0].value, U'a');
  EXPECT_EQ(points[1].value, U'é');
  EXPECT_EQ(points[1].end - points[1].begin, 2u);
  for (int i = 2; i < 7; ++i) EXPECT_FALSE(points[i].valid) << i;
  EXPECT_EQ(points[7].value, U'\U0001F600');
  EXPECT_EQ(points[7].end, 12u);
}

TEST(UnicodeText, TrimsTheWhiteSpaceSetButStopsAtMalformedBytes) {
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\u3000 deep work\u2029\n"), "deep work");
  EXPECT_EQ(trimmingWhitespaceAndNewlines(" \xff "), "\xff");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\u200Bword\u200B"), "\u200Bword\u200B");
}

}  // namespace
}  // namespace platform::foundation
