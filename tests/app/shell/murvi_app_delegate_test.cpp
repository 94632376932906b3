#include "app/shell/murvi_app_delegate.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/shell/murvi_scene_delegate.h"
#include "app/shell/quick_action_manager.h"
#include "platform/app/shortcut_item.h"

namespace murvi {
namespace {

using platform::app::SceneConfiguration;
using platform::app::SceneConnectionOptions;
using platform::app::SceneSession;
using platform::app::ShortcutItem;
using platform::foundation::Json;
using platform::foundation::UUID;

const UUID kProfile = *UUID::fromString("5F0C1A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B");

ShortcutItem startItem() {
  return {QuickActionManager::kStartProfileType,
          "Start",
          {},
          "play",
          Json{{"profileId", kProfile.uuidString()}}};
}
ShortcutItem otherItem() {
  return {
      "com.murvi.quickaction.other", "Other", {}, "", Json{{"profileId", kProfile.uuidString()}}};
}

class DelegatesTest : public ::testing::Test {
 protected:
  void SetUp() override { QuickActionManager::shared().pendingProfileId = std::nullopt; }
  void TearDown() override { SetUp(); }
  static std::optional<UUID> pending() {
    return QuickActionManager::shared().pendingProfileId.get();
  }
};

// A cold launch from a quick action leaves the profile pending before any view exists; either
// way the scene gets no name, the connecting session's role and the scene delegate.
TEST_F(DelegatesTest, TheAppDelegateTakesALaunchsQuickActionAndNamesTheSceneDelegate) {
  struct Case {
    const char* name;
    std::optional<ShortcutItem> item;
    std::optional<UUID> pendingAfter;
  };
  const Case cases[] = {{"no quick action", std::nullopt, std::nullopt},
                        {"start-profile item", startItem(), kProfile},
                        {"item of another type", otherItem(), std::nullopt}};
  for (const auto& c : cases) {
    SetUp();
    SceneSession session{"a role of its own"};
    auto configuration = MurviAppDelegate().configurationForConnectingSceneSession(
        session, SceneConnectionOptions{c.item});
    EXPECT_EQ(configuration,
              (SceneConfiguration{std::nullopt, "a role of its own", "MurviSceneDelegate"}))
        << c.name;
    EXPECT_EQ(pending(), c.pendingAfter) << c.name;
  }
}

// A quick action chosen while the program runs: the system hears true only for a start-profile
// item it could take.
TEST_F(DelegatesTest, TheSceneDelegateAnswersTheSystemWhetherTheItemWasTaken) {
  struct Case {
    const char* name;
    ShortcutItem item;
    bool taken;
  };
  for (const auto& c : {Case{"start-profile item", startItem(), true},
                        Case{"item of another type", otherItem(), false}}) {
    SetUp();
    std::vector<bool> answers;
    MurviSceneDelegate().performActionForShortcutItem(
        c.item, [&](bool taken) { answers.push_back(taken); });
    EXPECT_EQ(answers, std::vector<bool>{c.taken}) << c.name;
    EXPECT_EQ(pending().has_value(), c.taken) << c.name;
  }
}

}  // namespace
}  // namespace murvi
