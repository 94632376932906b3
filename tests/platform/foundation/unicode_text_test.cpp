#include "platform/foundation/unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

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

// ICU's character breaks, which the count replaces in the programs that must not load ICU.
std::size_t icuGraphemeClusterCount(std::string_view text) {
  const auto unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  clusters->setText(unicode);
  std::size_t count = 0;
  clusters->first();
  while (clusters->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

TEST(UnicodeText, CountsUserPerceivedCharactersAsIcuDoes) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"", 0},
      {"Deep work", 9},
      {"caf\u00e9", 4},                                   // precomposed
      {"cafe\u0301", 4},                                  // decomposed: the accent joins its letter
      {"a\u0301\u0302\u0303", 1},                         // several marks
      {"\U0001F1EB\U0001F1F7", 1},                        // a flag
      {"\U0001F1EB\U0001F1F7\U0001F1E9", 2},              // a flag and a lone regional indicator
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2},    // two flags side by side
      {"\U0001F44D\U0001F3FD", 1},                        // a skin tone
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // a ZWJ family
      {"\U0001F3F3\uFE0F\u200D\U0001F308", 1},            // a rainbow flag
      {"a\u200Db", 2},                                    // a joiner between letters joins nothing
      {"\u2764\uFE0F", 1},                                // a heart with its emoji selector
      {"1\uFE0F\u20E3", 1},                               // a keycap
      {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 1},  // tags
      {"\u1112\u1161\u11AB", 1},                    // Hangul from its jamo
      {"\uD55C\u11AB", 1},                          // a syllable and a final jamo
      {"\uD55C\uAE00", 2},                          // two syllables
      {"\u0928\u092E\u0938\u094D\u0924\u0947", 3},  // a virama makes one conjunct
      {"\u0D15\u0D4D\u0D37", 1},                    // the same in Malayalam
      {"\u0E01\u0E33", 1},                          // Thai sara am
      {"\u0600\u0661", 1},                          // an Arabic sign that joins what follows
      {"a\r\nb", 3},                                // CR LF is one
      {"\r\r", 2},
      {"a\tb", 3},
      {"a\u00ADb", 3},          // a soft hyphen stands alone
      {"a\xff\u0301b", 3},      // a malformed byte takes a mark as U+FFFD
      {"\xe2\x82\xe2\x82", 2},  // two truncated sequences
      {"\u00e9\u0301\U0001F600 x", 4},
  };
  for (auto [text, expected] : cases) {
    EXPECT_EQ(unicode::graphemeClusterCount(text), expected) << text;
    EXPECT_EQ(unicode::graphemeClusterCount(text), icuGraphemeClusterCount(text)) << text;
  }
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
