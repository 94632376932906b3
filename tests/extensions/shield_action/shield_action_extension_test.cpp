/*
 * Checks what a press on a shield button leads to: which response the extension gives, whether it
 * records a grant, and how many opens of the session are spent. A test calls startSession to put a
 * profile and a session state in the stores, then presses through a new extension, and reads the
 * result back from SoftUnblockGrantStore. Nothing is passed to the extension but the action and
 * the token, so those stores on the temporary device are the whole link between the steps. The
 * clock is frozen, so an open runs out only when a test advances it.
 */
#include "extensions/shield_action/shield_action_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/log.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using screentime::ShieldAction;
using screentime::ShieldActionResponse;

// The order of the members matters: start is built before the clock that is frozen at it, and the
// device directory, declared first, is destroyed last, after everything that was set up on top of
// it.
class ShieldActionTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::Date start = foundation::Date::fromTimeIntervalSince1970(1735732800);  // noon
  foundation::ScopedFrozenClock clock{start};
  foundation::UUID profileId;
  screentime::ApplicationToken app =
      screentime::ApplicationToken::forIdentifier("com.example.social");
  screentime::ApplicationToken video =
      screentime::ApplicationToken::forIdentifier("com.example.video");
  screentime::ActivityCategoryToken social =
      screentime::ActivityCategoryToken::forIdentifier("social");

  // Saves the profile and then a session that points to it by profileId, under the fixed id
  // "session-1". Calling it again overwrites that state with a used count back at its initial
  // value. Without minutes the profile carries no strategy data, which leaves the length to the
  // default.
  void startSession(std::int64_t maximum, std::optional<std::int64_t> minutes,
                    bool allowMode = false) {
    SharedData::ProfileSnapshot snapshot;
    snapshot.id = profileId;
    snapshot.enableAllowMode = allowMode;
    // Only what the profile shields may be opened for a while; allow mode lets Calculator through.
    if (allowMode) {
      snapshot.selectedActivity.applicationTokens = {
          screentime::ApplicationToken::forIdentifier("com.example.calculator")};
    } else {
      snapshot.selectedActivity.applicationTokens = {app, video};
      snapshot.selectedActivity.categoryTokens = {social};
    }
    if (minutes)
      snapshot.strategyData = SoftUnblockStrategyData::encodedData(*minutes, maximum, std::nullopt);
    SharedData::setProfileSnapshots({{profileId.uuidString(), snapshot}});
    SoftUnblockSessionState state;
    state.sessionId = "session-1";
    state.profileId = profileId;
    state.maximumUnblockCount = maximum;
    state.allowanceWindowStartedAt = start;
    SoftUnblockGrantStore::saveActiveSessionState(state);
  }
  // Works for app, category and web domain tokens alike. The completion handler must run exactly
  // once per press, and the count is checked here so that each test gets that check for free.
  template <class T>
  ShieldActionResponse press(ShieldAction action, const T& token) {
    ShieldActionExtension extension;
    int calls = 0;
    auto response = ShieldActionResponse::none;
    extension.handle(action, token, [&](ShieldActionResponse r) { ++calls, response = r; });
    EXPECT_EQ(calls, 1);
    return response;
  }
  // What the extension wrote to the system log.
  static std::vector<std::string> logged() {
    std::vector<std::string> messages;
    for (const auto& entry : foundation::readLog())
      if (entry.category == "SoftUnblockShieldAction") messages.push_back(entry.message);
    return messages;
  }
  // Reads the state as of the frozen now. The result is dereferenced unchecked, so startSession
  // must have run first.
  std::int64_t used() {
    return SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now())
        ->usedUnblockCount;
  }
};

TEST_F(ShieldActionTest, PrimaryPressOnAnAppRecordsOneGrantOfTheSettingsLength) {
  struct Case {
    std::optional<std::int64_t> minutes;
    double seconds;
  };
  // The length is held between 5 and 60 minutes: 3 becomes 5 (300 s), 90 becomes 60 (3600 s), 20
  // stays as it is (1200 s), and no setting gives 15 (900 s).
  for (auto c : {Case{3, 300}, Case{90, 3600}, Case{std::nullopt, 900}, Case{20, 1200}}) {
    // The rounds share one session id, one app and one frozen instant, so a grant left from the
    // round before would still be running and the press would add none.
    SoftUnblockGrantStore::clearAll();
    startSession(3, c.minutes);
    EXPECT_EQ(press(ShieldAction::primaryButtonPressed, app), ShieldActionResponse::close);
    auto grants = SoftUnblockGrantStore::grantsForSession("session-1");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].resource, SoftUnblockResource::application(app));
    EXPECT_EQ(grants[0].expiresAt.timeIntervalSince(grants[0].createdAt), c.seconds);
    EXPECT_EQ(used(), 1);
  }
}

TEST_F(ShieldActionTest, PressesThatGrantNothingOnlyClose) {
  auto domain = screentime::WebDomainToken::forIdentifier("example.com");
  auto category = screentime::ActivityCategoryToken::forIdentifier("social");
  // In this allow-mode profile only Calculator is let through, so the app itself is shielded. What
  // refuses the first press is the secondary button, not the item.
  startSession(3, 15, /*allowMode=*/true);
  EXPECT_EQ(press(ShieldAction::secondaryButtonPressed, app), ShieldActionResponse::close);
  EXPECT_EQ(press(ShieldAction::primaryButtonPressed, domain), ShieldActionResponse::close);
  EXPECT_EQ(press(ShieldAction::primaryButtonPressed, category), ShieldActionResponse::close);
  EXPECT_TRUE(SoftUnblockGrantStore::grantsForSession("session-1").empty());
  EXPECT_EQ(used(), 0);
  // Outside allow mode a category press grants the category.
  startSession(3, 15);
  // The session saved again just before starts with no opens used, so the count of 1 comes from
  // this press alone.
  press(ShieldAction::primaryButtonPressed, category);
  EXPECT_EQ(used(), 1);
}

TEST_F(ShieldActionTest, AllOpensUsedGrantsNothing) {
  startSession(1, 15);
  press(ShieldAction::primaryButtonPressed, app);
  // Sixteen minutes outlast the 15-minute open, so the next press is refused because 1 of 1 opens
  // is used, not because an open still runs. The one grant counted below is the expired one.
  foundation::Clock::advance(16 * 60);  // the first open is over
  EXPECT_EQ(press(ShieldAction::primaryButtonPressed, app), ShieldActionResponse::close);
  EXPECT_EQ(SoftUnblockGrantStore::grantsForSession("session-1").size(), 1u);
  EXPECT_EQ(used(), 1);
}

TEST_F(ShieldActionTest, APressOnAnAppWhoseOpenStillRunsDoesNotSpendAnother) {
  startSession(3, 15);
  press(ShieldAction::primaryButtonPressed, app);
  // One minute in, 14 minutes of the open are left.
  foundation::Clock::advance(60);
  press(ShieldAction::primaryButtonPressed, app);
  EXPECT_EQ(SoftUnblockGrantStore::grantsForSession("session-1").size(), 1u);
  EXPECT_EQ(used(), 1);
  // Another app, and the same app once its open is over, each get an open of their own.
  press(ShieldAction::primaryButtonPressed, video);
  EXPECT_EQ(used(), 2);
  // Now 16 minutes have passed since the first press, so the app's open ended a minute ago and the
  // press takes the third and last open.
  foundation::Clock::advance(15 * 60);
  press(ShieldAction::primaryButtonPressed, app);
  EXPECT_EQ(used(), 3);
}

// An open is for an item the profile shields: a press on anything else closes, spends nothing
// and logs nothing (a made-up token, an app of an unselected category, an app allow mode lets
// through).
TEST_F(ShieldActionTest, APressOnAnItemTheProfileDoesNotRestrictSpendsNothing) {
  auto madeUp = screentime::ApplicationToken::forIdentifier("com.made.up");
  auto games = screentime::ActivityCategoryToken::forIdentifier("games");
  auto wordGarden = screentime::ApplicationToken::forIdentifier("com.example.wordgarden");
  auto chatterbox = screentime::ApplicationToken::forIdentifier("com.example.chatterbox");
  auto calculator = screentime::ApplicationToken::forIdentifier("com.example.calculator");
  // The profile selects two apps and the social category, and none of the first three tokens
  // pressed below falls under these.
  startSession(3, 15);
  EXPECT_EQ(press(ShieldAction::primaryButtonPressed, madeUp), ShieldActionResponse::close);
  press(ShieldAction::primaryButtonPressed, madeUp);
  press(ShieldAction::primaryButtonPressed, games);
  press(ShieldAction::primaryButtonPressed, wordGarden);
  EXPECT_EQ(used(), 0);
  EXPECT_EQ(logged(), std::vector<std::string>{});
  // An installed app of a selected category is shielded through it.
  press(ShieldAction::primaryButtonPressed, chatterbox);
  EXPECT_EQ(used(), 1);

  // Removes Chatterbox's grant, so that the single grant counted at the end can only be Word
  // Garden's.
  SoftUnblockGrantStore::clearAll();
  startSession(3, 15, /*allowMode=*/true);
  press(ShieldAction::primaryButtonPressed, calculator);
  // Allow mode shields what is not selected, yet an unknown token is still refused: not being on
  // the list is not enough to get an open.
  press(ShieldAction::primaryButtonPressed, madeUp);
  EXPECT_EQ(used(), 0);
  EXPECT_EQ(logged(), std::vector<std::string>{});
  // An installed app outside the allowed selection is shielded in this mode, so the same token
  // that was refused above now gets an open.
  press(ShieldAction::primaryButtonPressed, wordGarden);
  EXPECT_EQ(used(), 1);
  EXPECT_EQ(SoftUnblockGrantStore::grantsForSession("session-1").size(), 1u);
}

}  // namespace
}  // namespace murvi
