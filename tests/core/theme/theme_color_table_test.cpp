// The nineteen colours and the stored name shared through the app-group suite.
#include "core/theme/theme_color_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {
namespace {

using platform::foundation::UserDefaults;

// Covers the colour table as a fixed list, as a lookup by name and as a stored choice. The lookup
// answers a missing or unknown name with the first entry, while the stored name comes back exactly
// as written even when no entry bears it, so the fallback belongs to the lookup and not to the
// storage. The fixture's scoped device directory gives each test a store of its own, which is why
// the default name can be expected at the start of a test.
struct ThemeColorTableTest : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
};

TEST_F(ThemeColorTableTest, TableHoldsNineteenUniqueOpaqueEntriesInSettingsOrder) {
  const auto& table = ThemeColorTable::availableColors();
  // Asserted, not just expected, because table[12] below would read past the end of a shorter
  // table.
  ASSERT_EQ(table.size(), 19u);
  // A set drops repeats, so two entries with one name would leave 18 names here while the table
  // still held 19.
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
  // Reading the default must not store it: the key is still absent after storedColorName() has
  // answered.
  EXPECT_FALSE(UserDefaults::group().object("murviThemeColorName").has_value());

  ThemeColorTable::storeColorName("not a colour");
  EXPECT_EQ(UserDefaults::group().string("murviThemeColorName"), "not a colour");
  EXPECT_EQ(ThemeColorTable::storedColorName(), "not a colour");

  // Another program writing the key is seen on the next read.
  UserDefaults::group().set("murviThemeColorName", std::string("Tangerine"));
  EXPECT_EQ(ThemeColorTable::storedColorName(), "Tangerine");
}

// The name is kept between reads; every way the suite can change must reach the next read.
TEST_F(ThemeColorTableTest, StoredNameFollowsEveryWriteAfterRepeatedReads) {
  // A second connection to the same file, as another program of the device has.
  UserDefaults otherProgram(UserDefaults::group().file());
  // The steps share one store and run in order, each starting from what the last one left. The
  // removal, for instance, shows something only because "Mint Fresh" was stored just before it.
  struct Step {
    const char* what;
    std::function<void()> write;
    const char* expected;
  };
  const Step steps[] = {
      {"nothing stored", [] {}, "Grimace Purple"},
      {"this program's write", [] { ThemeColorTable::storeColorName("Hot Pink"); }, "Hot Pink"},
      {"another connection's write",
       [&] { otherProgram.set("murviThemeColorName", std::string("Mint Fresh")); }, "Mint Fresh"},
      {"another connection's removal", [&] { otherProgram.removeObject("murviThemeColorName"); },
       "Grimace Purple"},
      {"a direct write to the suite",
       [] { UserDefaults::group().set("murviThemeColorName", std::string("Tangerine")); },
       "Tangerine"},
      {"another key's write", [&] { otherProgram.set("unrelated", std::string("x")); },
       "Tangerine"},
  };
  for (const auto& step : steps) {
    step.write();
    // The first read has to notice the change; the next two check that the kept name still gives
    // the same answer.
    for (int read = 0; read < 3; ++read) {
      EXPECT_EQ(ThemeColorTable::storedColorName(), step.expected) << step.what;
    }
  }
}

TEST(ThemeColorTableDevices, EachDeviceDirectoryReadsItsOwnName) {
  platform::foundation::ScopedDeviceDirectory first;
  ThemeColorTable::storeColorName("Ocean Blue");
  EXPECT_EQ(ThemeColorTable::storedColorName(), "Ocean Blue");
  {
    // While this inner directory lives it hides the first one; leaving the block brings the first
    // back with its stored name.
    platform::foundation::ScopedDeviceDirectory second;
    EXPECT_EQ(ThemeColorTable::storedColorName(), "Grimace Purple");
  }
  EXPECT_EQ(ThemeColorTable::storedColorName(), "Ocean Blue");
}

}  // namespace
}  // namespace murvi
