/*
 * Runs replacingInvalidUtf8 over a table of byte strings, checking that valid text passes
 * unchanged and ill-formed bytes become replacement characters.
 */
#include "platform/foundation/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::foundation {
namespace {

struct Case {
  const char* what;
  std::string in;
  std::string out;
};

// U+FFFD encoded in UTF-8.
const std::string R = "\xEF\xBF\xBD";

TEST(Utf8Text, KeepsValidTextAndReplacesEachIllFormedSubpartOnce) {
  // The number of replacements depends on how far a sequence could still be valid: E2 98 is a
  // proper start cut short and gives one, while in E0 80 AF the 80 may not follow E0, so each byte
  // gives its own.
  const Case cases[] = {
      {"empty", "", ""},
      {"ascii with a NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"every sequence length", "a\xC3\xA9\xE2\x98\x95\xF0\x9F\x98\x80",
       "a\xC3\xA9\xE2\x98\x95\xF0\x9F\x98\x80"},
      {"highest scalar", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80z", "a" + R + "z"},
      {"invalid lead bytes", "\xC0\xC1\xF5\xFF", R + R + R + R},
      {"overlong slash", "\xC0\xAF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"truncated at the end", "ab\xE2\x98", "ab" + R},
      {"truncated before ASCII", "\xF0\x9F\x98z", R + "z"},
      {"truncated before another sequence", "\xE2\xC3\xA9", R + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replacingInvalidUtf8(c.in), c.out) << c.what;
  }
}

}  // namespace
}  // namespace platform::foundation
