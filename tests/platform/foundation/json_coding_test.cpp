/*
 * Checks how values become JSON text or bytes and come back, using two small types whose to_json
 * and from_json are built from the coding helpers. encodeToString and encodeToData reach a type's
 * to_json, and the decode functions reach its from_json. Encoding reports a failure by throwing
 * EncodingError, while decoding answers with an empty optional, so the tests expect throws in one
 * direction and missing values in the other.
 */
#include "platform/foundation/json_coding.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/uuid.h"

namespace platform::foundation {
namespace {

// A record with every kind of member the shared records use.
struct Sample {
  UUID id;
  std::string name;
  Date createdAt;
  Data blob;
  // Absent and zero are different values: nullopt leaves the member out of the JSON, while 0 is
  // written.
  std::optional<int> limit;
  std::vector<int> counts;
  bool operator==(const Sample&) const = default;
};

// An empty counts is still written as a list; only limit can be missing from the output.
void to_json(Json& j, const Sample& s) {
  j = Json::object();
  coding::put(j, "id", s.id);
  coding::put(j, "name", s.name);
  coding::put(j, "createdAt", s.createdAt);
  coding::put(j, "blob", s.blob);
  coding::putIfPresent(j, "limit", s.limit);
  coding::put(j, "counts", s.counts);
}

// Only limit and counts may be missing from the input: limit then becomes nullopt and counts an
// empty list. Any other missing member fails the whole record.
void from_json(const Json& j, Sample& s) {
  s.id = coding::required<UUID>(j, "id");
  s.name = coding::required<std::string>(j, "name");
  s.createdAt = coding::required<Date>(j, "createdAt");
  s.blob = coding::required<Data>(j, "blob");
  s.limit = coding::optional<int>(j, "limit");
  s.counts = coding::value<std::vector<int>>(j, "counts", {});
}

// An enum with and without a payload, as synthesized coding writes it.
struct Mode {
  enum class Kind { off, timer } kind = Kind::off;
  int minutes = 0;
  bool operator==(const Mode&) const = default;
};

// minutes is written only for timer, under "_0". An off value with nonzero minutes would therefore
// come back with 0 and no longer compare equal.
void to_json(Json& j, const Mode& m) {
  j = m.kind == Mode::Kind::off ? coding::enumCase("off") : coding::enumCase("timer", m.minutes);
}

void from_json(const Json& j, Mode& m) {
  auto [name, body] = coding::caseOf(j);
  if (name == "off") {
    m = Mode{};
  } else if (name == "timer") {
    m = Mode{Mode::Kind::timer, coding::required<int>(body, "_0")};
  } else {
    // An unknown case name has to throw, since falling through would leave m as it was and pass
    // for a successful decode.
    throw DecodingError("Cannot initialize Mode from invalid String value " + name);
  }
}

const char* kId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

Sample sample() {
  // The values are picked for exact comparison: .5 has an exact binary form, and the four bytes
  // encode to "AAEC+g==", which covers both the '+' character and the padding.
  return Sample{*UUID::fromString(kId), "Work",       Date(700000000.5),
                Data{0, 1, 2, 250},     std::nullopt, {1, 2}};
}

TEST(JsonCoding, EncodesDatesAsNumbersBytesAsPaddedBase64AndLeavesAbsentOptionalsOut) {
  // Parsing the text again makes the comparison independent of member order and spacing.
  Json j = Json::parse(encodeToString(sample()));
  EXPECT_EQ(j, Json::parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Work",
      "createdAt":700000000.5,"blob":"AAEC+g==","counts":[1,2]})"));
  EXPECT_FALSE(j.contains("limit"));

  Sample withLimit = sample();
  withLimit.limit = 5;
  EXPECT_EQ(Json::parse(encodeToString(withLimit))["limit"], 5);
}

TEST(JsonCoding, RoundTripsARecordThroughDataAndText) {
  Sample s = sample();
  // Zero must survive the trip as a present value and not turn into an absent one.
  s.limit = 0;
  EXPECT_EQ(decodeFromData<Sample>(encodeToData(s)), s);
  EXPECT_EQ(decodeFromString<Sample>(encodeToString(s)), s);
}

// Valid text, escapes and all, is written exactly as before; bytes that are not UTF-8 cost
// only themselves instead of the whole record.
TEST(JsonCoding, WritesTextThatIsNotUtf8WithReplacementCharacters) {
  Sample s = sample();
  s.name = "Caf\xC3\xA9 \"\xE2\x98\x95\"\n";
  // This compares the exact text, so member order counts: names come out alphabetically, not in
  // the order to_json puts them. The literal is split because raw strings don't process \x
  // escapes.
  EXPECT_EQ(encodeToString(s), R"({"blob":"AAEC+g==","counts":[1,2],"createdAt":700000000.5,)"
                               R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Caf)"
                               "\xC3\xA9"
                               R"( \")"
                               "\xE2\x98\x95"
                               R"(\"\n"})");

  s.name = "Da\xFFm";
  auto text = encodeToString(s);
  auto back = decodeFromString<Sample>(text);
  ASSERT_TRUE(back) << text;
  // The single byte FF becomes U+FFFD, the three bytes EF BF BD, and the letters around it stay.
  EXPECT_EQ(back->name, "Da\xEF\xBF\xBDm");
}

TEST(JsonCoding, DecodesRecordsByThePlatformRules) {
  // Has no braces, so each case can append its own members. The id is in lower case, which must
  // decode as well as the upper-case form, and counts is left out to exercise its default.
  const std::string base =
      R"("id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"Work","createdAt":700000000.5,"blob":"AAEC+g==")";
  struct Case {
    const char* what;
    std::string json;
    bool decodes;
    std::optional<int> limit = std::nullopt;
  };
  const Case cases[] = {
      {"optional missing reads as absent", "{" + base + "}", true},
      {"optional null reads as absent", "{" + base + R"(,"limit":null})", true},
      {"optional present", "{" + base + R"(,"limit":7})", true, 7},
      {"unknown members are ignored", "{" + base + R"(,"future":{"x":[1]}})", true},
      {"a whole double is an Int", "{" + base + R"(,"limit":7.0})", true, 7},
      {"3.5 is not an Int", "{" + base + R"(,"limit":3.5})", false},
      {"a string is not an Int", "{" + base + R"(,"limit":"7"})", false},
      {"optional of the wrong type fails the whole value", "{" + base + R"(,"limit":true})", false},
      {"a wrong element fails the whole list", "{" + base + R"(,"counts":[1,"2"]})", false},
      {"missing required member", R"({"name":"Work","createdAt":1,"blob":""})", false},
      {"date as a string fails",
       R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"W","createdAt":"2024-01-01","blob":""})",
       false},
      {"unpadded Base64 fails",
       R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"W","createdAt":1,"blob":"AAEC+g"})",
       false},
      {"malformed UUID fails",
       R"({"id":"E621E1F8C36C495A93FC0C247A3E6E5F","name":"W","createdAt":1,"blob":""})", false},
      {"an array is not a record", "[]", false},
      {"not JSON", "{", false},
  };
  for (const auto& c : cases) {
    auto decoded = decodeFromString<Sample>(c.json);
    EXPECT_EQ(decoded.has_value(), c.decodes) << c.what;
    if (decoded && c.decodes) {
      EXPECT_EQ(decoded->limit, c.limit) << c.what;
    }
  }
  // Null stands for absent only in an optional member; in a required one it fails the record.
  EXPECT_FALSE(decodeFromString<Sample>(R"({"id":null,"name":"W","createdAt":1,"blob":""})"));
}

TEST(JsonCoding, AcceptsAnEscapedSlash) {
  EXPECT_EQ(decodeFromString<std::string>(R"("murvi:\/\/profile\/1")"), "murvi://profile/1");
}

TEST(JsonCoding, RefusesToEncodeNonFiniteNumbers) {
  EXPECT_THROW(encodeToString(std::numeric_limits<double>::quiet_NaN()), EncodingError);
  EXPECT_THROW(encodeToString(std::numeric_limits<double>::infinity()), EncodingError);
  Sample s = sample();
  // The same refusal must reach a number held inside a member of a record.
  s.createdAt = Date(-std::numeric_limits<double>::infinity());
  EXPECT_THROW(encodeToString(s), EncodingError);
}

TEST(JsonCoding, EncodesATopLevelAbsentOptionalAsNull) {
  // With no enclosing object there is no member to leave out, so absence has to be written as
  // null.
  EXPECT_EQ(encodeToString(std::optional<Sample>{}), "null");
  EXPECT_EQ(encodeToString(std::optional<int>{4}), "4");
}

TEST(JsonCoding, WritesEnumCasesWithAndWithoutPayload) {
  EXPECT_EQ(encodeToString(Mode{Mode::Kind::timer, 25}), R"({"timer":{"_0":25}})");
  EXPECT_EQ(encodeToString(Mode{}), R"({"off":{}})");
  EXPECT_EQ(decodeFromString<Mode>(R"({"timer":{"_0":25}})"), (Mode{Mode::Kind::timer, 25}));
  EXPECT_FALSE(decodeFromString<Mode>(R"({"timer":{}})"));
  // An enum object must hold exactly one case, so two known names together are refused.
  EXPECT_FALSE(decodeFromString<Mode>(R"({"off":{},"timer":{"_0":1}})"));
  EXPECT_FALSE(decodeFromString<Mode>(R"({"unknown":{}})"));
  EXPECT_FALSE(decodeFromString<Mode>(R"("off")"));
}

TEST(JsonCoding, RefusesNumbersThatDoNotFitTheIntegerType) {
  EXPECT_FALSE(decodeFromString<int>("5000000000"));
  // Written as a double, the value is whole but still above the int maximum of 2147483647, so
  // being whole is not enough.
  EXPECT_FALSE(decodeFromString<int>("5000000000.0"));
  EXPECT_FALSE(decodeFromString<std::int64_t>("18446744073709551615"));
  EXPECT_FALSE(decodeFromString<std::uint32_t>("-1"));
  EXPECT_FALSE(decodeFromString<int>("1e300"));
  // The limits themselves are accepted: the lowest int here, and the highest unsigned 64-bit value
  // below, which would lose precision if it passed through a double.
  EXPECT_EQ(decodeFromString<int>("-2147483648"), std::numeric_limits<int>::min());
  EXPECT_EQ(decodeFromString<std::uint64_t>("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
}

TEST(JsonCoding, DecodesTheStrictScalarKinds) {
  EXPECT_FALSE(decodeFromString<bool>("1"));
  EXPECT_EQ(decodeFromString<bool>("true"), true);
  // A whole number is accepted as a double, though 1 is not accepted as a bool.
  EXPECT_EQ(decodeFromString<double>("3"), 3.0);
  EXPECT_FALSE(decodeFromString<std::string>("3"));
  EXPECT_EQ((decodeFromString<std::map<std::string, int>>(R"({"a":1})")),
            (std::map<std::string, int>{{"a", 1}}));
  EXPECT_FALSE((decodeFromString<std::map<std::string, int>>(R"({"a":"1"})")));
}

}  // namespace
}  // namespace platform::foundation

namespace platform::foundation {
namespace {

TEST(JsonCoding, AppliesTheRulesToElementsOfListsAndMaps) {
  std::vector<Data> blobs{{1, 2}, {}};
  // Bytes inside a list are still written as Base64 and not as arrays of numbers; empty bytes give
  // an empty string.
  EXPECT_EQ(encodeToString(blobs), R"(["AQI=",""])");
  EXPECT_EQ(decodeFromString<std::vector<Data>>(R"(["AQI=",""])"), blobs);
  std::map<std::string, Data> named{{"a", {255}}};
  EXPECT_EQ(encodeToString(named), R"({"a":"/w=="})");
  EXPECT_THROW(encodeToString(std::vector<double>{1, std::nan("")}), EncodingError);
  Json j = Json::object();
  // The throw comes from put itself, before any text is produced, even though the infinity sits
  // inside a nested map.
  EXPECT_THROW(coding::put(j, "x", std::map<std::string, double>{{"y", INFINITY}}), EncodingError);
}

}  // namespace
}  // namespace platform::foundation
