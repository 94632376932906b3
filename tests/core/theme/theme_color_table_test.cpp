// The nineteen colours and the stored name shared through the app-group suite.
#include <gtest/gtest.h>

#include <set>

#include "core/theme/theme_color_table.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {
namespace {

using platform::foundation::UserDefaults;

struct ThemeColorTableTest : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
};

TEST_F(ThemeColorTableTest, TableHoldsNineteenUniqueOpaqueEntriesInSettingsOrder) {
  const auto& table = ThemeColorTable::availableColors();
  ASSERT_EQ(table.size(), 19u);
  std::set<std::string> names;
  for (const auto& e : table) {
    names.insert(e.name);
    EXPECT_EQ(e.color.opacity, 1.0) << e.name;
  }
  EXPECT_EQ(names.size(), 19u);
  EXPECT_EQ(table.front().name, "Grimace Purple");
  EXPECT_EQ(table.front().color, colorFromHex("#894fa3"));
  EXPECT_EQ(table[12].name, "Neon Grape");
  EXPECT_EQ(table[12].color, colorFromHex("#b026ff"));
  EXPECT_EQ(table.back().name, "Golden Hour");
  EXPECT_EQ(table.back().color, colorFromHex("#ffb347"));
}

TEST_F(ThemeColorTableTest, ColorNamedFallsBackToTheFirstEntry) {
  const ThemeColor purple = colorFromHex("#894fa3");
  EXPECT_EQ(ThemeColorTable::colorNamed(std::nullopt), purple);
  EXPECT_EQ(ThemeColorTable::colorNamed(std::string("neon grape")), purple);  // case-sensitive
  EXPECT_EQ(ThemeColorTable::colorNamed(std::string("")), purple);
  EXPECT_EQ(ThemeColorTable::colorNamed(std::string("Midnight Navy")), colorFromHex("#191970"));
}

TEST_F(ThemeColorTableTest, StoredNameDefaultsAndIsWrittenVerbatimToTheGroupSuite) {
  EXPECT_EQ(ThemeColorTable::storedColorName(), "Grimace Purple");
  EXPECT_FALSE(UserDefaults::group().object("murviThemeColorName").has_value());

  ThemeColorTable::storeColorName("not a colour");
  EXPECT_EQ(UserDefaults::group().string("murviThemeColorName"), "not a colour");
  EXPECT_EQ(ThemeColorTable::storedColorName(), "not a colour");

  // Another program writing the key is seen on the next read.
  UserDefaults::group().set("murviThemeColorName", std::string("Tangerine"));
  EXPECT_EQ(ThemeColorTable::storedColorName(), "Tangerine");
}

}  // namespace
}  // namespace murvi
