/*
 * Checks both directions of the home screen's quick actions. Incoming items go through
 * handleShortcutItem, which answers whether it took the item and leaves the profile's UUID in
 * pendingProfileId; outgoing ones are built from profile snapshots by updateShortcutItems and read
 * back from the shared Application. Both objects live as long as the process, so the fixture
 * clears them before and after each test.
 */
#include "app/shell/quick_action_manager.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"

namespace murvi {
namespace {

using platform::app::Application;
using platform::app::ShortcutItem;
using platform::foundation::Json;
using platform::foundation::UUID;

class QuickActionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::shared().reset();
    QuickActionManager::shared().pendingProfileId = std::nullopt;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(QuickActionManagerTest, AcceptsOnlyAStartProfileItemWithAProfileUUID) {
  auto id = *UUID::fromString("5f0c1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b");
  struct Case {
    const char* name;
    ShortcutItem item;
    bool accepted;
  };
  // An item needs the right type and a profileId that is text and parses as a UUID. The lower-case
  // row expects the same id as the first one, because parsed UUIDs are compared, not their
  // spelling.
  const Case cases[] = {
      {"start item",
       {QuickActionManager::kStartProfileType,
        "Start A",
        {},
        "play",
        Json{{"profileId", id.uuidString()}}},
       true},
      {"lower-case UUID",
       {QuickActionManager::kStartProfileType,
        "",
        {},
        "",
        Json{{"profileId", "5f0c1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b"}}},
       true},
      {"other type",
       {"com.murvi.quickaction.other", "", {}, "", Json{{"profileId", id.uuidString()}}},
       false},
      {"no user info", {QuickActionManager::kStartProfileType, "", {}, "", Json::object()}, false},
      {"identifier not text",
       {QuickActionManager::kStartProfileType, "", {}, "", Json{{"profileId", 42}}},
       false},
      {"identifier not a UUID",
       {QuickActionManager::kStartProfileType, "", {}, "", Json{{"profileId", "abc"}}},
       false},
  };
  for (const auto& c : cases) {
    auto& manager = QuickActionManager::shared();
    // A rejected item doesn't clear what is pending, so without this reset the "other type" row
    // would still find the UUID of the row before it.
    manager.pendingProfileId = std::nullopt;
    EXPECT_EQ(manager.handleShortcutItem(c.item), c.accepted) << c.name;
    EXPECT_EQ(manager.pendingProfileId.get(), c.accepted ? std::optional<UUID>(id) : std::nullopt)
        << c.name;
  }
}

TEST_F(QuickActionManagerTest, ARejectedItemKeepsTheIdentifierAlreadyPending) {
  auto id = UUID();
  auto& manager = QuickActionManager::shared();
  // Also a round trip: an item built by shortcutItem must be one that handleShortcutItem accepts.
  ASSERT_TRUE(manager.handleShortcutItem(QuickActionManager::shortcutItem({id, "Work"})));
  EXPECT_FALSE(manager.handleShortcutItem({"com.example.other", "", {}, "", Json::object()}));
  EXPECT_EQ(manager.pendingProfileId.get(), std::optional<UUID>(id));
}

TEST_F(QuickActionManagerTest, RegistersTheFirstFourProfilesInOrderAndNoneForAnEmptyList) {
  std::vector<QuickActionManager::ProfileSnapshot> profiles;
  // One profile more than the limit: Work, Study, Sleep and Gym get an item, and Reading, the
  // fifth, is left out.
  for (const char* name : {"Work", "Study", "Sleep", "Gym", "Reading"})
    profiles.push_back({UUID(), name});

  QuickActionManager::shared().updateShortcutItems(profiles);
  const auto& items = Application::shared().shortcutItems();
  ASSERT_EQ(items.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].type, "com.murvi.quickaction.startProfile");
    EXPECT_EQ(items[i].localizedTitle, "Start " + profiles[i].name);
    EXPECT_EQ(items[i].localizedSubtitle, std::nullopt);
    EXPECT_EQ(items[i].iconType, "play");
    EXPECT_EQ(items[i].userInfo, (Json{{"profileId", profiles[i].id.uuidString()}}));
  }

  // The registered titles are built from the snapshots, so a renamed profile shows its new name
  // after the next updateShortcutItems call, in the same position.
  profiles[1].name = "Deep Study";
  QuickActionManager::shared().updateShortcutItems(profiles);
  EXPECT_EQ(Application::shared().shortcutItems()[1].localizedTitle, "Start Deep Study");

  // An empty list has to remove the four items registered before, not leave them standing.
  QuickActionManager::shared().updateShortcutItems({});
  EXPECT_TRUE(Application::shared().shortcutItems().empty());
}

}  // namespace
}  // namespace murvi
