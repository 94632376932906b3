/*
 * Checks the screen shown over a blocked item: the standard one with the nudge of the day, the one
 * that offers a temporary open, and the one for a used-up allowance. The first tests cover the
 * nudge table and the hash without a session; the later ones save a profile and a session state on
 * a temporary device and compare the screen built from them. The screen depends on the stored
 * state and on the frozen clock, which settles the day's nudge, the time to a reset and whether an
 * open still runs. Expected texts are therefore tied to the start date, and moving it would change
 * the rows named in the tests.
 */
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

// The seventeen nudges, with "Chirp" as the item's name.
const ShieldNudge kChirpNudges[Ext::kNudgeCount] = {
    {"📵", "Not right now", "Chirp can wait. You’re choosing your time on purpose.", "Back"},
    {"🧠", "Brain check", "Do you actually want Chirp… or was it autopilot?", "Return"},
    {"🎯", "Stay on target", "One small step toward your goal first. Then decide on Chirp.",
     "Continue"},
    {"⏳", "Give it 2 minutes", "Finish the next tiny thing. Chirp will still be there after.",
     "Keep going"},
    {"🛡️", "Shield up", "Focus is protected. You’ve got this.", "Onward"},
    {"🔒", "Locked in", "This block is temporary. Your momentum isn’t.", "Stay here"},
    {"🧱", "Boundary set", "You made a plan. This is you sticking to it.", "Back"},
    {"✨", "Glow mode", "You’re building attention — that’s the real flex.", "Nice"},
    {"🫶", "Be kind to you", "No shame. Just a gentle nudge back to what matters.", "Got it"},
    {"🌐", "Not this detour", "Chirp isn’t part of the mission right now.", "Return"},
    {"🕸️", "Avoid the trap", "One click turns into twenty. Let’s not.", "Back"},
    {"🛡️", "Protected zone", "We’re keeping your attention where you wanted it.", "Got it"},
    {"🔒", "Locked in", "This is a temporary block for a long-term win.", "Return"},
    {"🎯", "Back to the task", "Close the detour. Finish the task. Then come back on purpose.",
     "Back to work"},
    {"⏳", "Protect the time", "A few minutes can become an hour. Keep your momentum.",
     "Stay focused"},
    {"📵", "Not missing anything", "You’re not missing anything important right now.", "Back"},
    {"✨", "Momentum mode", "Tiny choices like this add up fast.", "Continue"},
};

// Compares whole nudges by row number, so the order of the table counts as well as its text. A row
// moved or inserted would change which nudge an item gets on a given day.
TEST(ShieldNudgeTest, TheTableHoldsEachNudgeWithTheNameInserted) {
  for (int row = 0; row < Ext::kNudgeCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Ext::nudge(row, "Chirp"), kChirpNudges[row]);
  }
  // The shield and the spider web carry the emoji presentation selector.
  EXPECT_EQ(kChirpNudges[4].emoji, "\U0001F6E1\uFE0F");
  // Written as escapes because the selector U+FE0F is invisible in the source, and an editor could
  // drop it from both tables unnoticed.
  EXPECT_EQ(kChirpNudges[10].emoji, "\U0001F578\uFE0F");
}

TEST(ShieldNudgeTest, HashIsOverCodePointsAndTheNudgeChangesByDay) {
  // For ASCII text code points and bytes are the same, so this is the usual 64-bit FNV-1a value of
  // "abc".
  EXPECT_EQ(Ext::fnv1aHash("abc"), 0xe71fa2190541574bull);
  // "é" is one code point (0xE9), not its two UTF-8 bytes.
  std::uint64_t expected = (0xcbf29ce484222325ull ^ 0xE9) * 0x100000001b3ull;
  // A single code point means a single round: the offset basis is XORed with 0xE9 and multiplied
  // by the prime, wrapping at 64 bits. Hashing the bytes C3 and A9 would take two rounds and give
  // another value.
  EXPECT_EQ(Ext::fnv1aHash("\xC3\xA9"), expected);

  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock(foundation::Date::fromTimeIntervalSince1970(1735732800));
  const ShieldNudge row15{"📵", "Not missing anything",
                          "You’re not missing anything important right now.", "Back"};
  const ShieldNudge row16{"✨", "Momentum mode", "Tiny choices like this add up fast.", "Continue"};
  EXPECT_EQ(Ext::selectNudge("abc"), row15);
  // From noon to 13:00 the date stays the same, so the nudge must too. The further 24 hours below
  // reach 13:00 on the next day, where the same name gets another row.
  foundation::Clock::advance(3600);
  EXPECT_EQ(Ext::selectNudge("abc"), row15);
  foundation::Clock::advance(86400);
  EXPECT_EQ(Ext::selectNudge("abc"), row16);
}

// The app and the category have different names, "Chirp" and "Social", so a test can tell from the
// text which of the two a screen offers.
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

  // Saves the profile and a session that refers to it. The strategy data holds a maximum of 3
  // whatever the argument says, while the session state gets the real one, so a screen showing
  // "2/2" proves that the count comes from the state. The state is returned so that a test can
  // change it and save it again.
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
  // The day's nudge of each name on 2025-01-01: "Chirp" row 14, "App" row 6, and row 11 for
  // both "example.com" and "Website".
  struct Case {
    screentime::ShieldConfiguration shown;
    const char *emoji, *title, *subtitle, *button;
  };
  Ext ext;
  // Keeps the token but has neither identifier nor name, so the screen has to fall back to "App".
  screentime::Application nameless{app.token, std::nullopt, std::nullopt};
  // No session is saved here, which is why no screen has a second button. With a category passed
  // along, the app's name still picks the nudge: the third case equals the first.
  const Case cases[] = {
      {ext.configuration(app), "⏳", "Protect the time",
       "A few minutes can become an hour. Keep your momentum.", "Stay focused"},
      {ext.configuration(nameless), "🧱", "Boundary set",
       "You made a plan. This is you sticking to it.", "Back"},
      {ext.configuration(app, social), "⏳", "Protect the time",
       "A few minutes can become an hour. Keep your momentum.", "Stay focused"},
      {ext.configuration(screentime::WebDomain(std::string("example.com"))), "🛡️",
       "Protected zone", "We’re keeping your attention where you wanted it.", "Got it"},
      {ext.configuration(screentime::WebDomain(), social), "🛡️", "Protected zone",
       "We’re keeping your attention where you wanted it.", "Got it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Stops before the optionals are dereferenced below, where an empty one would be undefined
    // behaviour.
    ASSERT_TRUE(c.shown.icon && c.shown.title && c.shown.subtitle && c.shown.primaryButtonLabel);
    EXPECT_EQ(c.shown.icon->emoji, c.emoji);
    EXPECT_EQ(c.shown.title->text, c.title);
    EXPECT_EQ(c.shown.subtitle->text, c.subtitle);
    EXPECT_EQ(c.shown.primaryButtonLabel->text, c.button);
    EXPECT_FALSE(c.shown.secondaryButtonLabel);
  }
  // Ties the screen for an app to makeShieldConfiguration, which later tests use as the expected
  // standard screen.
  EXPECT_EQ(ext.configuration(app), Ext::makeShieldConfiguration("Chirp"));

  auto c = Ext::makeShieldConfiguration("Chirp");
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
  // Opens left are the maximum less those used: 3 with 1 used gives "2/3", two filled circles and
  // one hollow. The button shows the length after limiting, so 90 minutes reads 60m, 3 reads 5m,
  // and no setting reads 15m.
  for (const auto& c : {Case{3, 1, 15, "Open for 15m", "Chirp (2/3)\n●  ●  ○"},
                        Case{2, 0, 90, "Open for 60m", "Chirp (2/2)\n●  ●"},
                        Case{1, 0, 3, "Open for 5m", "Chirp (1/1)\n●"},
                        Case{3, 0, std::nullopt, "Open for 15m", "Chirp (3/3)\n●  ●  ●"}}) {
    // Each round overwrites the same session, and as no grant is recorded, nothing else has to be
    // cleared between rounds.
    startSession(c.maximum, c.used, c.minutes);
    auto screen = Ext().configuration(app);
    EXPECT_EQ(screen.primaryButtonLabel->text, c.button);
    EXPECT_EQ(screen.secondaryButtonLabel->text, "Back");
    // Row 14 is the day's nudge of "Chirp".
    EXPECT_EQ(screen.subtitle->text,
              "A few minutes can become an hour. Keep your momentum.\n\n" + c.lines);
    EXPECT_EQ(screen.title->text, "Protect the time");
  }
}

TEST_F(ShieldConfigTest, CategoryShieldOffersTheCategoryUnlessInAllowMode) {
  startSession(3, 0);
  auto screen = Ext().configuration(app, social);
  // Three opens are left, and the line names the category rather than the app, so the open on
  // offer is for the whole category.
  EXPECT_NE(screen.subtitle->text.find("Social (3/3)"), std::string::npos);
  // A category without a token falls back to the app itself.
  screen = Ext().configuration(app, screentime::ActivityCategory{});
  EXPECT_NE(screen.subtitle->text.find("Chirp (3/3)"), std::string::npos);
  // The same session with opens to spare, now in allow mode: the category shield must drop the
  // offer and show the plain screen for the app.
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
  // Minutes are rounded up, so 30 seconds read 1m and 59 minutes 30 seconds become 60 minutes,
  // shown as 1h. From an hour on only full hours are shown, so 119 minutes also read 1h. Without a
  // reset time the countdown is left out, and a maximum of 1 has its own wording.
  for (const auto& c :
       {Case{3, std::nullopt, "You used all 3 opens for this session."},
        Case{1, std::nullopt, "You already used your open for this session."},
        Case{3, 30, "You used all 3 opens for this session. Resets in 1m"},
        Case{3, 59 * 60 + 30, "You used all 3 opens for this session. Resets in 1h"},
        Case{3, 119 * 60, "You used all 3 opens for this session. Resets in 1h"},
        Case{3, 10 * 60, "You used all 3 opens for this session. Resets in 10m"},
        Case{3, 2 * 3600, "You used all 3 opens for this session. Resets in 2h"}}) {
    // Used equals the maximum, so no opens are left.
    auto state = startSession(c.maximum, c.maximum);
    if (c.resetIn) {
      state.allowanceResetIntervalInHours = 3;
      // Each reset time lies after the frozen now, so the allowance is still used up when the
      // screen is built.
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
  // The grant must carry the session id "s" that startSession saves, and the app's own token as
  // its resource, to count as this app's running open.
  SoftUnblockGrant grant{foundation::UUID(),
                         "s",
                         profileId,
                         SoftUnblockResource::application(*app.token),
                         start,
                         start.addingTimeInterval(900)};
  ASSERT_TRUE(SoftUnblockGrantStore::recordGrant(grant));
  EXPECT_EQ(Ext().configuration(app), Ext::makeShieldConfiguration("Chirp"));
  // Moves the clock exactly to expiresAt. An open is over at that instant, not just after it, so
  // the offer is back.
  foundation::Clock::advance(900);
  EXPECT_EQ(Ext().configuration(app).primaryButtonLabel->text, "Open for 15m");
}

}  // namespace
}  // namespace murvi
