// Text written straight from values must be what Json::dump writes for them, byte for byte:
// the programs' answers are read by peers that compare and parse them.
#include "platform/foundation/json_text_writer.h"

#include <gtest/gtest.h>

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
