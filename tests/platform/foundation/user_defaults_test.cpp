#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
};

TEST_F(UserDefaultsTest, EveryKindOfValueReadsBackWithItsKind) {
  DefaultsValue::Dictionary nested{{"count", 3}, {"when", Date(12.5)}};
  struct Case {
    std::string key;
    DefaultsValue value;
  } cases[] = {
      {"string", "Grimace Purple"},
      {"integer", std::int64_t{-42}},
      {"double", 2.75},
      {"bool", true},
      {"data", Data{0, 1, 2, 255}},
      {"emptyData", Data{}},
      {"date", Date(789.25)},
      {"array", DefaultsValue::Array{1, "two", false}},
      {"dictionary", nested},
  };
  auto& defaults = UserDefaults::group();
  for (const auto& c : cases) defaults.set(c.key, c.value);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto read = defaults.object(c.key);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.value);
    EXPECT_STREQ(read->typeName(), c.value.typeName());
  }
  EXPECT_EQ(defaults.dictionaryRepresentation().size(), std::size(cases));
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes) {
  auto& d = UserDefaults::standard();
  d.set("number", "12");
  d.set("flag", "YES");
  d.set("real", 3.9);
  d.set("bytes", Data{7});
  EXPECT_EQ(d.integer("number"), 12);
  EXPECT_TRUE(d.boolValue("flag"));
  EXPECT_EQ(d.integer("real"), 3);
  EXPECT_DOUBLE_EQ(d.doubleValue("number"), 12.0);
  EXPECT_EQ(d.string("real"), "3.9");
  EXPECT_FALSE(d.string("bytes").has_value());
  EXPECT_FALSE(d.data("number").has_value());
  // Missing keys read as the empty value of their type.
  EXPECT_EQ(d.integer("missing"), 0);
  EXPECT_FALSE(d.boolValue("missing"));
  EXPECT_FALSE(d.object("missing").has_value());
}

TEST_F(UserDefaultsTest, RemoveAndOverwriteAreSeenByAnotherHandleOnTheSameFile) {
  UserDefaults& writer = UserDefaults::group();
  UserDefaults reader(writer.file());  // another process would open the file like this
  writer.set("key", 1);
  EXPECT_EQ(reader.integer("key"), 1);
  writer.set("key", "now text");
  EXPECT_EQ(reader.string("key"), "now text");
  writer.removeObject("key");
  EXPECT_FALSE(reader.object("key").has_value());
}

TEST_F(UserDefaultsTest, StandardAndGroupAreSeparateStores) {
  UserDefaults::standard().set("only.standard", true);
  EXPECT_FALSE(UserDefaults::group().object("only.standard").has_value());
  EXPECT_NE(UserDefaults::standard().file(), UserDefaults::group().file());
}

TEST_F(UserDefaultsTest, NonFiniteNumbersAreRefusedAndLeaveTheOldValue) {
  auto& d = UserDefaults::group();
  d.set("x", 1.5);
  EXPECT_THROW(d.set("x", std::numeric_limits<double>::infinity()), EncodingError);
  EXPECT_DOUBLE_EQ(d.doubleValue("x"), 1.5);
}

}  // namespace
}  // namespace platform::foundation
