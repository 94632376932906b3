// Text written straight from values must be what Json::dump writes for them, byte for byte:
// the programs' answers are read by peers that compare and parse them.
#include "platform/foundation/json_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "platform/foundation/json_coding.h"

namespace platform::foundation {
namespace {

std::string dumped(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(JsonTextWriterTest, WritesEachValueAsDumpWritesIt) {
  const Json cases[] = {
      nullptr,
      true,
      false,
      0,
      -42,
      std::uint64_t{18446744073709551615u},
      0.0,
      -0.0,
      22.0,
      0.1,
      1e300,
      -1.5e-7,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      "",
      "plain text of more than eight bytes",
      "quote \" backslash \\ slash /",
      "tab\tnewline\ncontrol\x01 delete\x7f",
      "Grüße, 集中 🎯",
      "broken \xff\xfe UTF-8 and a cut \xe2\x82",
      // What needs escaping after whole blocks of plain bytes, at each place a block can hold it.
      "sixteen plain by\"tes",
      "twenty-four plain bytes.then a backslash \\",
      "thirty-two plain bytes, and then\x1f, a control",
      "a long text of plain bytes before one that is not ASCII: \xc3\xa9",
      "a long text of plain bytes ending in delete: \x7f",
      Json::array(),
      Json::object(),
      Json{{"b", 1}, {"a", {1, "two", nullptr}}, {"\xc3\xa9", Json::object()}},
  };
  for (const Json& value : cases) {
    std::string out;
    JsonTextWriter writer(out);
    writer.value(value);
    EXPECT_EQ(out, dumped(value)) << dumped(value);
  }
}

// Whole numbers take a short way; where the library changes its form (fifteen digits, then an
// exponent) and around zero, the text must not change.
TEST(JsonTextWriterTest, WritesEachNumberAsDumpWritesIt) {
  const double cases[] = {
      1.0,
      -1.0,
      7.0,
      26.0,
      100.0,
      -300.0,
      1e14,
      999999999999999.0,
      -999999999999999.0,
      1e15,
      -1e15,
      1e16,
      2e22,
      0.5,
      -1.2,
      0.537,
      1e-7,
      4503599627370495.5,
      1.0 / 3,
      0.0,
      -0.0,
      1e300,
      -1e300,
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(),
  };
  for (double value : cases) {
    std::string asNumber, asValue;
    JsonTextWriter(asNumber).number(value);
    JsonTextWriter(asValue).value(Json(value));
    EXPECT_EQ(asNumber, dumped(Json(value))) << dumped(Json(value));
    EXPECT_EQ(asValue, dumped(Json(value))) << dumped(Json(value));
  }
  EXPECT_EQ(dumped(Json(100.0)), "100.0");
  EXPECT_EQ(dumped(Json(-0.0)), "-0.0");
  EXPECT_EQ(dumped(Json(1e15)), "1e+15");
  const Json integers[] = {std::int64_t{-9223372036854775807 - 1}, std::int64_t{0},
                           std::uint64_t{10}, std::int64_t{123456789012345678}};
  for (const Json& value : integers) {
    std::string out;
    JsonTextWriter(out).value(value);
    EXPECT_EQ(out, dumped(value));
  }
}

// Texts are checked in blocks, the last one overlapping the one before: a character to escape
// must be found at every place of a text of every length around the block sizes.
TEST(JsonTextWriterTest, FindsWhatNeedsEscapingAtEveryPlaceOfATextOfAnyLength) {
  for (std::string special : {"\"", "\\", "\n", "\x1f", "\x7f", "\xc3\xa9", "\xff"}) {
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length - 1, 'x');
        text.insert(at, special);
        std::string out;
        JsonTextWriter(out).text(text);
        EXPECT_EQ(out, dumped(Json(text))) << dumped(Json(text));
      }
    }
  }
}

// One writer writes many numbers, some again and again among others and some that differ only
// in their last bit: each must read as the library writes it.
TEST(JsonTextWriterTest, WritesRepeatedNumbersAsDumpWritesThem) {
  const double values[] = {0.5372549019607843,
                           0.30980392156862746,
                           0.6392156862745098,
                           0.07,
                           std::nextafter(0.07, 1.0),
                           23.200000000000003,
                           -1.2,
                           0.65,
                           1e-7,
                           -1.7976931348623157e308,
                           std::numeric_limits<double>::quiet_NaN(),
                           0.1};
  Json expected = Json::array();
  std::string out = "[";
  JsonTextWriter w(out);
  bool first = true;
  for (int round = 0; round < 3; ++round) {
    // Forwards, then backwards: each value comes again after all the others.
    for (std::size_t i = 0; i < std::size(values); ++i) {
      double v = values[round % 2 ? std::size(values) - 1 - i : i];
      if (!first) w.raw(',');
      first = false;
      w.number(v);
      expected.push_back(v);
      // Right after itself as well.
      w.raw(',');
      w.number(v);
      expected.push_back(v);
    }
  }
  w.raw(']');
  EXPECT_EQ(out, dumped(expected));
}

TEST(JsonTextWriterTest, ScalarsAndMembersWrittenOneByOneMakeTheSameObject) {
  std::string out;
  JsonTextWriter w(out);
  w.raw('{');
  w.key("a \"key\"");
  w.number(3.25);
  w.raw(',');
  w.key("b");
  w.boolean(false);
  w.raw(',');
  w.key("c");
  w.text("\xff");
  w.raw('}');
  EXPECT_EQ(out, dumped(Json{{"a \"key\"", 3.25}, {"b", false}, {"c", "\xff"}}));
}

}  // namespace
}  // namespace platform::foundation
