// Properties are typed values, yet the page and the tests see their JSON form: it must come back
// exactly as the views described it (a whole number stays whole, a number keeps its point).
#include "platform/ui/props.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/ui/ui.h"

namespace platform::ui {
namespace {

TEST(Props, GiveBackTheJsonTheyWereMadeFromByteForByte) {
  const std::vector<Json> cases = {
      Json::object(),
      Json{{"text", "Profile"}, {"hasLinks", false}},
      Json{{"cornerRadius", 10.0}, {"count", 10}, {"negative", -3}, {"fraction", 0.25}},
      Json{{"depth", std::size_t{2}}, {"huge", std::uint64_t{18446744073709551615u}}},
      Json{{"spacing", nullptr}, {"empty", ""}},
      Json{{"runs", Json::array({Json{{"text", "a"}, {"italic", true}}})},
           {"timer", Json{{"start", 1.5}, {"countsDown", true}}}},
      Json{{"b", 1}, {"a", 2}, {"c", Json::array()}},
  };
  for (const Json& json : cases) {
    const Props props(json);
    EXPECT_EQ(props.toJson().dump(), json.dump());
    EXPECT_EQ(props.size(), json.size());
  }
  // Anything but an object gives no properties.
  EXPECT_TRUE(Props(Json::array({1, 2})).empty());
  EXPECT_TRUE(Props(Json("text")).empty());
}

TEST(Props, ReadTypedValuesWithAFallbackForMissingOrOtherKinds) {
  const Props p{{"text", "Work"},
                {"on", true},
                {"count", 3},
                {"width", 12.5},
                {"spacing", nullptr},
                {"days", Json::array({1, 2})},
                {"color", Json{{"name", "blue"}}}};
  EXPECT_EQ(p.value("text", ""), "Work");
  EXPECT_EQ(p.value("missing", "none"), "none");
  EXPECT_EQ(p.value("count", ""), "");  // a number is not a text
  EXPECT_TRUE(p.value("on", false));
  EXPECT_FALSE(p.value("count", false));  // nor a switch
  EXPECT_EQ(p.value("count", 0.0), 3.0);
  EXPECT_EQ(p.value("width", 0), 12);
  EXPECT_EQ(p.value("spacing", 8.0), 8.0);  // null reads as missing
  EXPECT_TRUE(p.contains("spacing"));
  EXPECT_FALSE(p.contains("spa"));

  EXPECT_EQ(p.string("text"), "Work");
  EXPECT_EQ(p.string("count"), "");
  EXPECT_EQ(p.nested("days"), Json::array({1, 2}));
  EXPECT_TRUE(p.nested("text").is_null());
  EXPECT_EQ(p.json("count"), Json(3));
  EXPECT_EQ(p.json("color"), (Json{{"name", "blue"}}));
  EXPECT_TRUE(p.json("missing").is_null());
  EXPECT_EQ(p.value("days", Json()), Json::array({1, 2}));
}

TEST(Props, KeepTheirKeysInOrderWhateverOrderTheyAreSetIn) {
  Props p;
  for (const char* key : {"role", "label", "customStyle", "isOn", "label"}) p.set(key, key);
  std::vector<std::string> keys;
  for (const Prop& prop : p) keys.push_back(prop.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"customStyle", "isOn", "label", "role"}));
  p.set("role", 7);
  EXPECT_EQ(p.value("role", 0), 7);
  p.erase("isOn");
  p.erase("absent");
  EXPECT_EQ(p.toJson(), (Json{{"customStyle", "customStyle"}, {"label", "label"}, {"role", 7}}));

  // Listed at once, out of order and with a key twice: the last value of a key counts.
  const Props listed{{"title", "a"}, {"isOn", true}, {"title", "b"}, {"alignment", "leading"}};
  EXPECT_EQ(listed.toJson(), (Json{{"alignment", "leading"}, {"isOn", true}, {"title", "b"}}));
  EXPECT_EQ(listed.string("title"), "b");
}

TEST(Props, CompareAsTheirJsonFormsDo) {
  EXPECT_EQ((Props{{"value", 1}}), (Props{{"value", 1.0}}));
  EXPECT_NE((Props{{"value", 1}}), (Props{{"value", true}}));
  EXPECT_NE((Props{{"value", "1"}}), (Props{{"value", 1}}));
  EXPECT_EQ((Props{{"list", Json::array({1})}}), Props(Json{{"list", {1}}}));
  EXPECT_NE((Props{{"list", Json::array({1})}}), (Props{{"list", Json::array({2})}}));
  EXPECT_NE((Props{{"a", 1}}), (Props{{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// Stacks and shapes made with the same arguments share their properties; each still describes
// its own arguments, and a change to one view's properties stays with that view.
TEST(RecentProps, ViewsMadeAlikeDescribeTheirOwnArgumentsAndKeepTheirOwnChanges) {
  EXPECT_EQ(VStack({}, HorizontalAlignment::leading, 0.0).props().toJson().dump(),
            R"({"alignment":"leading","spacing":0.0})");
  EXPECT_EQ(VStack({}, HorizontalAlignment::leading, -0.0).props().toJson().dump(),
            R"({"alignment":"leading","spacing":-0.0})");
  EXPECT_EQ(HStack({}, VerticalAlignment::top, std::nullopt).props().toJson().dump(),
            R"({"alignment":"top","spacing":null})");
  // More spacings than are kept, then the first again.
  for (int i = 0; i < 12; ++i) {
    const double spacing = i;
    EXPECT_EQ(HStack({}, VerticalAlignment::top, spacing).props().value("spacing", -1.0), i);
  }
  EXPECT_EQ(HStack({}, VerticalAlignment::top, 0.0).props().value("spacing", -1.0), 0.0);

  View changed = RoundedRectangle(4, true).prop("accessoryBackground", true);
  const View plain = RoundedRectangle(4, true);
  EXPECT_EQ(plain.props().toJson().dump(),
            R"({"cornerRadius":4.0,"shape":"roundedRectangle","style":"continuous"})");
  EXPECT_TRUE(changed.props().contains("accessoryBackground"));
  EXPECT_EQ(RoundedRectangle(4, false).props().string("style"), "circular");
  EXPECT_EQ(RoundedRectangle(-0.0, true).props().toJson().dump(),
            R"({"cornerRadius":-0.0,"shape":"roundedRectangle","style":"continuous"})");
}

}  // namespace
}  // namespace platform::ui
