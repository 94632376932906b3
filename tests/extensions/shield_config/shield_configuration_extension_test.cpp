#include "extensions/shield_config/shield_configuration_extension.h"

#include <gtest/gtest.h>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using Ext = ShieldConfigurationExtension;

TEST(ShieldNudgeTest, HashIsOverCodePointsAndTheNudgeChangesByDay) {
  EXPECT_EQ(Ext::fnv1aHash("abc"), 0xe71fa2190541574bull);
  // "é" is one code point (0xE9), not its two UTF-8 bytes.
  std::uint64_t expected = (0xcbf29ce484222325ull ^ 0xE9) * 0x100000001b3ull;
  EXPECT_EQ(Ext::fnv1aHash("\xC3\xA9"), expected);

  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock(foundation::Date::fromTimeIntervalSince1970(1735732800));
  EXPECT_EQ(Ext::selectNudge("abc"), Ext::nudge(15, "abc"));
  foundation::Clock::advance(3600);
  EXPECT_EQ(Ext::selectNudge("abc"), Ext::nudge(15, "abc"));
  foundation::Clock::advance(86400);
  EXPECT_EQ(Ext::selectNudge("abc"), Ext::nudge(16, "abc"));
}

class ShieldConfigTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::Date start = foundation::Date::fromTimeIntervalSince1970(1735732800);
  foundation::ScopedFrozenClock clock{start};
  foundation::UUID profileId;
  screentime::Application app{screentime::ApplicationToken::forIdentifier("com.example.social"),
                              "com.example.social", "Chirp"};
  screentime::ActivityCategory social{screentime::ActivityCategoryToken::forIdentifier("social"),
                                      "Social"};

  SoftUnblockSessionState startSession(std::int64_t maximum, std::int64_t used,
                                       std::optional<std::int64_t> minutes = 15,
                                       bool allowMode = false) {
    SharedData::ProfileSnapshot snapshot;
    snapshot.id = profileId;
    snapshot.enableAllowMode = allowMode;
    if (minutes)
      snapshot.strategyData = SoftUnblockStrategyData::encodedData(*minutes, 3, std::nullopt);
    SharedData::setProfileSnapshots({{profileId.uuidString(), snapshot}});
    SoftUnblockSessionState state;
    state.sessionId = "s";
    state.profileId = profileId;
    state.maximumUnblockCount = maximum;
    state.usedUnblockCount = used;
    state.allowanceWindowStartedAt = start;
    SoftUnblockGrantStore::saveActiveSessionState(state);
    return state;
  }
};

TEST_F(ShieldConfigTest, StandardScreenForEachItemWithoutASession) {
  auto standard = [](const std::string& name) { return Ext::makeShieldConfiguration(name); };
  Ext ext;
  screentime::Application nameless{app.token, std::nullopt, std::nullopt};
  EXPECT_EQ(ext.configuration(app), standard("Chirp"));
  EXPECT_EQ(ext.configuration(nameless), standard("App"));
  EXPECT_EQ(ext.configuration(app, social), standard("Chirp"));
  EXPECT_EQ(ext.configuration(screentime::WebDomain(std::string("example.com"))),
            standard("example.com"));
  EXPECT_EQ(ext.configuration(screentime::WebDomain(), social), standard("Website"));

  auto c = standard("Chirp");
  EXPECT_EQ(c.backgroundBlurStyle, screentime::ShieldBlurStyle::dark);
  EXPECT_EQ(c.backgroundColor->red, 0x89 / 255.0);  // "Grimace Purple", the default theme
  EXPECT_EQ(c.icon->side, 96);
  EXPECT_EQ(c.subtitle->color.alpha, 0.88);
  EXPECT_FALSE(c.secondaryButtonLabel);
}

TEST_F(ShieldConfigTest, TemporaryAccessScreenCountsOpensLeft) {
  struct Case {
    std::int64_t maximum, used;
    std::optional<std::int64_t> minutes;
    std::string button, lines;
  };
  for (const auto& c : {Case{3, 1, 15, "Open for 15m", "Chirp (2/3)\n●  ●  ○"},
                        Case{2, 0, 90, "Open for 60m", "Chirp (2/2)\n●  ●"},
                        Case{1, 0, 3, "Open for 5m", "Chirp (1/1)\n●"},
                        Case{3, 0, std::nullopt, "Open for 15m", "Chirp (3/3)\n●  ●  ●"}}) {
    startSession(c.maximum, c.used, c.minutes);
    auto screen = Ext().configuration(app);
    EXPECT_EQ(screen.primaryButtonLabel->text, c.button);
    EXPECT_EQ(screen.secondaryButtonLabel->text, "Back");
    auto nudge = Ext::selectNudge("Chirp");
    EXPECT_EQ(screen.subtitle->text, nudge.subtitle + "\n\n" + c.lines);
    EXPECT_EQ(screen.title->text, nudge.title);
  }
}

TEST_F(ShieldConfigTest, CategoryShieldOffersTheCategoryUnlessInAllowMode) {
  startSession(3, 0);
  auto screen = Ext().configuration(app, social);
  EXPECT_NE(screen.subtitle->text.find("Social (3/3)"), std::string::npos);
  // A category without a token falls back to the app itself.
  screen = Ext().configuration(app, screentime::ActivityCategory{});
  EXPECT_NE(screen.subtitle->text.find("Chirp (3/3)"), std::string::npos);
  startSession(3, 0, 15, /*allowMode=*/true);
  EXPECT_EQ(Ext().configuration(app, social), Ext::makeShieldConfiguration("Chirp"));
  // Web domains never offer an open.
  EXPECT_EQ(Ext().configuration(screentime::WebDomain(std::string("x.com"))),
            Ext::makeShieldConfiguration("x.com"));
}

TEST_F(ShieldConfigTest, ExhaustedScreenAndResetCountdown) {
  struct Case {
    std::int64_t maximum;
    std::optional<double> resetIn;
    std::string subtitle;
  };
  for (const auto& c :
       {Case{3, std::nullopt, "You used all 3 opens for this session."},
        Case{1, std::nullopt, "You already used your open for this session."},
        Case{3, 30, "You used all 3 opens for this session. Resets in 1m"},
        Case{3, 59 * 60 + 30, "You used all 3 opens for this session. Resets in 1h"},
        Case{3, 119 * 60, "You used all 3 opens for this session. Resets in 1h"},
        Case{3, 10 * 60, "You used all 3 opens for this session. Resets in 10m"},
        Case{3, 2 * 3600, "You used all 3 opens for this session. Resets in 2h"}}) {
    auto state = startSession(c.maximum, c.maximum);
    if (c.resetIn) {
      state.allowanceResetIntervalInHours = 3;
      state.nextAllowanceResetAt = start.addingTimeInterval(*c.resetIn);
      SoftUnblockGrantStore::saveActiveSessionState(state);
    }
    auto screen = Ext().configuration(app);
    EXPECT_EQ(screen.title->text, "No opens left");
    EXPECT_EQ(screen.subtitle->text, c.subtitle);
    EXPECT_EQ(screen.icon->emoji, "🔒");
    EXPECT_EQ(screen.primaryButtonLabel->text, "Back");
  }
}

TEST_F(ShieldConfigTest, AnItemWithARunningOpenGetsTheStandardScreen) {
  auto state = startSession(3, 0);
  SoftUnblockGrant grant{foundation::UUID(),
                         "s",
                         profileId,
                         SoftUnblockResource::application(*app.token),
                         start,
                         start.addingTimeInterval(900)};
  ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
  EXPECT_EQ(Ext().configuration(app), Ext::makeShieldConfiguration("Chirp"));
  foundation::Clock::advance(900);
  EXPECT_EQ(Ext().configuration(app).primaryButtonLabel->text, "Open for 15m");
}

}  // namespace
}  // namespace murvi
