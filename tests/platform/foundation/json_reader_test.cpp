#include "platform/foundation/json_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace platform::foundation {
namespace {

// The library's parser is the reference: the reader must accept what it accepts, refuse what it
// refuses, and read the same values of the same types (an unsigned 1 is not a signed 1).
bool sameValue(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (i.key() != j.key() || !sameValue(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x == y && std::signbit(x) == std::signbit(y);
  }
  return a == b;
}

void expectAsTheLibrary(const std::string& text) {
  const Json reference = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  const std::optional<Json> read = readJson(text);
  if (reference.is_discarded()) {
    EXPECT_FALSE(read) << "accepted what the library refuses: " << text;
  } else if (!read) {
    ADD_FAILURE() << "refused what the library reads: " << text;
  } else {
    EXPECT_TRUE(sameValue(*read, reference))
        << text << "\nread " << read->dump() << "\nlibrary " << reference.dump();
  }
}

TEST(JsonReader, ReadsAndRefusesAsTheLibraryDoes) {
  const std::vector<std::string> texts = {
      // Values and the types they are read as.
      "null", "true", "false", "0", "-0", "7", "-7", "0.5", "-0.0", "1e3", "1E-3", "2.5e+10",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "1e400", "-1e400", "1e-400", "123456789012345678901234567890",
      R"("")", R"("plain text")", "[]", "{}", "[1,[2,[3,{}]]]",
      R"({"b":1,"a":{"c":[true,false,null]},"d":"x"})", " \t\r\n[ 1 , 2 ]\n ",
      "\xEF\xBB\xBF{\"a\":1}",
      // A repeated name keeps its last value.
      R"({"a":1,"a":{"b":2}})", R"({"a":[1],"a":"x"})",
      // Escapes, surrogate pairs, UTF-8.
      R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u20AC")", R"("\u0000")", R"("\ud83d\udd12")",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x92\"",
      // Refused: malformed numbers, literals, structure, escapes and bytes.
      "", " ", "01", "-", "-a", "1.", ".5", "1e", "1e+", "+1", "0x10", "NaN", "Infinity", "tru",
      "nul", "True", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\"1}", "{a:1}", "{\"a\":}", "[1 2]", "[",
      "]", "{", "\"open", "1 2", "[1]]", R"("\x41")", R"("\u12")", R"("\uZZZZ")", R"("\ud83d")",
      R"("\ud83dx")", R"("\udd12")", R"("\ud83d\u0041")", "\"tab\there\"", "\"\x01\"", "\"\x80\"",
      "\"\xC0\xAF\"", "\"\xC3\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\xEF\xBB", "{\"a\":1}\xEF\xBB\xBF"};
  for (const auto& text : texts) expectAsTheLibrary(text);
}

// Texts near valid ones, damaged a byte at a time as a stored record might be: the places where
// a hand-written reader and the library most easily part.
TEST(JsonReader, DamagedRecordsAreReadAsTheLibraryReadsThem) {
  const std::vector<std::string> seeds = {
      R"({"sessionId":"0B1A7A0C-1111-4222-8333-444455556666","maximumUnblockCount":3,)"
      R"("allowanceResetIntervalInHours":6,"allowanceWindowStartedAt":757850400.0,)"
      R"("usedUnblockCount":-1,"names":["Deep Work","caf\u00e9"],"ok":true,"none":null})",
      "[0.1,-2e-3,18446744073709551615,\"\\ud83d\\udd12\",{\"\xC3\xA9\":[[]]}]"};
  const std::string alphabet = "{}[]:,\"\\/ 0123456789-+.eEuUtrfalsn\x80\xBF\xC3\xE0\xED\xF0\xFF";
  std::mt19937 random(12345);
  for (const auto& seed : seeds) {
    for (int n = 0; n < 4000; ++n) {
      std::string text = seed;
      for (int edits = 1 + n % 3; edits > 0; --edits) {
        const std::size_t at = random() % (text.size() + 1);
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
          case 0:
            if (at < text.size()) text[at] = c;
            break;
          case 1:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
            break;
          default:
            if (at < text.size()) text.erase(at, 1);
        }
      }
      expectAsTheLibrary(text);
      if (HasFailure()) return;
    }
  }
}

// A hostile text nested past any record's depth is refused instead of exhausting the stack.
TEST(JsonReader, RefusesNestingPastAThousandLevels) {
  EXPECT_TRUE(readJson(std::string(1000, '[') + std::string(1000, ']')));
  EXPECT_FALSE(readJson(std::string(1001, '[') + std::string(1001, ']')));
  EXPECT_FALSE(readJson(std::string(200000, '[')));
}

}  // namespace
}  // namespace platform::foundation
