// Text written straight from values must be what Json::dump writes for them, byte for byte:
// the programs' answers are read by peers that compare and parse them.
#include "platform/foundation/json_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// A writer that gathers its text and puts it into the string at the end: values of every kind,
// some written by the library straight into the string and some longer than what is gathered
// at once, must come out in their order, whole.
TEST(JsonTextWriterTest, AWriterFlushedAtTheEndWritesTheSameTextInOrder) {
  const Json values[] = {
      "short",
      std::string(700, 'x'),
      0.1,
      "needs \"escaping\"",
      Json{{"b", {1, 2.5, "\xff"}}, {"a", nullptr}},
      std::string(3000, 'y') + "\n",
      std::int64_t{-42},
      true,
      22.0,
  };
  Json expected = Json::array();
  std::string out;
  {
    JsonTextWriter w(out, JsonTextWriter::Flush::atEnd);
    w.raw('[');
    bool first = true;
    // Enough rounds to fill what the writer gathers many times over, at different places.
    for (int round = 0; round < 40; ++round) {
      for (const Json& v : values) {
        if (!first) w.raw(',');
        first = false;
        w.value(v);
        expected.push_back(v);
      }
    }
    w.raw(']');
    EXPECT_EQ(w.size(), dumped(expected).size());
    w.flush();
    EXPECT_EQ(out, dumped(expected));
    w.raw("[]");
    EXPECT_EQ(out.size(), dumped(expected).size()) << "written before the end";
  }
  EXPECT_EQ(out, dumped(expected) + "[]") << "the rest is written when the writer is gone";
}

// Shared values are written from the text kept with them: more of them than are kept, each
// written again after all the others, must each read as the library writes it.
TEST(JsonTextWriterTest, WritesSharedValuesAsDumpWritesThemEveryTime) {
  std::vector<std::shared_ptr<const Json>> shared;
  for (int i = 0; i < 12; ++i) {
    shared.push_back(std::make_shared<const Json>(
        Json{{"color", {{"opacity", 0.07 * i}, {"rgb", {0.537, 0.309, 0.639, 1.0}}}},
             {"name", "style \"" + std::to_string(i) + "\""}}));
  }
  shared.push_back(nullptr);
  for (auto flush : {JsonTextWriter::Flush::eachCall, JsonTextWriter::Flush::atEnd}) {
    Json expected = Json::array();
    std::string out = "[";
    {
      JsonTextWriter w(out, flush);
      bool first = true;
      for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < shared.size(); ++i) {
          const auto& value = shared[round % 2 ? shared.size() - 1 - i : i];
          if (!first) w.raw(',');
          first = false;
          w.sharedValue(value);
          expected.push_back(value ? *value : Json());
          // Right after itself as well.
          w.raw(',');
          w.sharedValue(value);
          expected.push_back(value ? *value : Json());
        }
      }
      w.raw(']');
    }
    EXPECT_EQ(out, dumped(expected));
  }
}

}  // namespace
}  // namespace platform::foundation
