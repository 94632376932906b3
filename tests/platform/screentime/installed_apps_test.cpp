/*
 * Checks how the catalogue of installed apps is loaded from apps.json in the device directory.
 * Each test sets up its own ScopedDeviceDirectory before it calls load(), and a test that needs
 * particular contents writes the file in between, because the result depends on what is stored at
 * that moment.
 */
#include "platform/screentime/installed_apps.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::screentime {
namespace {

using foundation::DeviceDirectory;
using foundation::ScopedDeviceDirectory;

TEST(InstalledApps, FirstUseWritesTheDefaultCatalogueWithThePickersCategories) {
  ScopedDeviceDirectory device;
  auto apps = InstalledApps::load();
  EXPECT_EQ(apps, InstalledApps::defaultCatalogue());
  ASSERT_TRUE(foundation::readFile(DeviceDirectory::file("apps.json")));
  // Decoding what was written must give the value load() returned, so the file on the device and
  // the catalogue in memory agree from the start.
  EXPECT_EQ(foundation::decodeFromString<InstalledApps>(
                *foundation::readFile(DeviceDirectory::file("apps.json"))),
            apps);
  ASSERT_EQ(apps.categories.size(), 12u);
  EXPECT_EQ(apps.categories[4].name, "Productivity & Finance");
  for (const auto& a : apps.apps)
    EXPECT_NE(apps.category(ActivityCategoryToken::forIdentifier(a.category)), nullptr) << a.name;
}

TEST(InstalledApps, ReadsTheDevicesOwnFileAndMapsTokensBack) {
  ScopedDeviceDirectory device;
  foundation::writeFileAtomically(DeviceDirectory::file("apps.json"), R"({
    "categories": [{"identifier": "games", "name": "Games"}],
    "apps": [{"bundleIdentifier": "org.test.puzzle", "name": "Puzzle", "category": "games"}]})");
  auto apps = InstalledApps::load();
  auto token = ApplicationToken::forIdentifier("org.test.puzzle");
  // An ASSERT, because the next check dereferences this pointer.
  ASSERT_NE(apps.app(token), nullptr);
  EXPECT_EQ(apps.app(token)->name, "Puzzle");
  EXPECT_EQ(apps.categoryOf(token), ActivityCategoryToken::forIdentifier("games"));
  EXPECT_EQ(apps.appsIn(ActivityCategoryToken::forIdentifier("games")).size(), 1u);
  EXPECT_EQ(apps.app(ApplicationToken::forIdentifier("org.test.other")), nullptr);
}

TEST(InstalledApps, AnUnreadableFileGivesTheDefaultsAndIsLeftAlone) {
  ScopedDeviceDirectory device;
  auto path = DeviceDirectory::file("apps.json");
  foundation::writeFileAtomically(path, "{not json");
  EXPECT_EQ(InstalledApps::load(), InstalledApps::defaultCatalogue());
  // The broken text must survive byte for byte: load() may write the defaults where there is no
  // file, but not over one it failed to parse.
  EXPECT_EQ(foundation::readFile(path), std::optional<std::string>("{not json"));
}

}  // namespace
}  // namespace platform::screentime
