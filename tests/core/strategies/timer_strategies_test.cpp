// The timer strategies: the duration sheet, the settings it stores, the force-start rule of
// Timer + Manual, and a start that cannot register its interval starting nothing.

#include <gtest/gtest.h>

#include "core/strategies/nfc_timer_blocking_strategy.h"
#include "core/strategies/qr_timer_blocking_strategy.h"
#include "core/strategies/shortcut_timer_blocking_strategy.h"
#include "platform/foundation/json_coding.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

using Json = foundation::Json;

// Adds one shared check to the strategy fixture, for starts that must fail as a whole. It looks at
// every place a start leaves traces, because a session left in one of them without its timer would
// be a half-started state.
class TimerStrategies : public StrategyTest {
 protected:
  // Nothing of a session exists anywhere.
  void expectNothingStarted(const BlockedProfiles& profile) {
    EXPECT_TRUE(reports.started.empty());
    // Reads the main context, so a session that was created but not yet saved also fails the
    // check.
    EXPECT_TRUE(runningSessions().empty());
    EXPECT_FALSE(SharedData::activeScheduleSession());
    EXPECT_FALSE(strategyTimerRegistered(profile));
    EXPECT_FALSE(restrictionsApplied());
  }
};

TEST_F(TimerStrategies, SheetOpensAtTheStoredSettingsOrTheirFallbacks) {
  struct Case {
    std::optional<std::string> stored;
    double minutes;
    bool hideStopButton;
  };
  // The two fallbacks differ: settings that were never stored open the sheet at 60 minutes, while
  // stored text that cannot be read opens it at 15. The third row is valid JSON but lacks
  // hideStopButton, and that alone makes the whole value unreadable, so its 45 is not used.
  const Case cases[] = {
      {std::nullopt, 60, false},                                        // never set: one hour
      {R"({"durationInMinutes":90,"hideStopButton":true})", 90, true},  // stored
      {R"({"durationInMinutes":45})", 15, false},                       // unreadable: shortest
  };
  auto strategy = make<NFCTimerBlockingStrategy>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent"));
    // Asking is switched on because the row with readable settings would otherwise start at once
    // and return no sheet.
    auto profile = addProfile("NFCTimerBlockingStrategy", c.stored, /*askForStartSettings=*/true);
    auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
    const auto& timer = sheetAs<TimerDurationSheet>(sheet);
    EXPECT_EQ(timer.durationMinutes, c.minutes);
    EXPECT_EQ(timer.hideStopButton, c.hideStopButton);
    EXPECT_EQ(timer.profileName, "Deep Work");
    EXPECT_EQ(timer.actionTitle, "Set Duration");
    EXPECT_FALSE(timer.isSliding);
    EXPECT_EQ(timer.minMinutes, 15);
    EXPECT_EQ(timer.maxMinutes, 1439);  // one short of the last snap point
    EXPECT_EQ(timer.smallIncrement, 5);
    EXPECT_EQ(timer.largeIncrement, 15);
    EXPECT_EQ(timer.snapPoints,
              (std::vector<double>{15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 1440}));
    EXPECT_EQ(timer.snapThreshold, 10);
  }
  // Showing a sheet is not a start: after three sheets with no choice made, neither a session nor
  // an error has been reported.
  EXPECT_TRUE(reports.events.empty());
}

TEST_F(TimerStrategies, SettingsWithoutAskingStartAtOnceWhileMissingSettingsAlwaysAsk) {
  auto strategy = make<QRTimerBlockingStrategy>();
  // Asking is off for both profiles, so the stored settings alone decide: without them the sheet
  // appears anyway, with them the session starts and no sheet is returned.
  auto missing = addProfile("QRTimerBlockingStrategy", std::nullopt, /*askForStartSettings=*/false);
  EXPECT_TRUE(std::holds_alternative<TimerDurationSheet>(
      *strategy->startBlocking(context(), missing, std::nullopt)));
  auto stored =
      addProfile("QRTimerBlockingStrategy", R"({"durationInMinutes":30,"hideStopButton":false})");
  EXPECT_FALSE(strategy->startBlocking(context(), stored, std::nullopt));
  EXPECT_EQ(reports.events, std::vector<std::string>{"started"});
}

TEST_F(TimerStrategies, ChosenDurationIsStoredAndSavedBeforeTheSessionStarts) {
  auto strategy = make<NFCTimerBlockingStrategy>();
  auto profile = addProfile("NFCTimerBlockingStrategy",
                            R"({"durationInMinutes":90,"hideStopButton":false})", true);
  auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
  // Moves the frozen clock on from the profile's creation, so the updatedAt check below can pass
  // only if storing the choice stamped the profile again. The chosen values, 45 and true, also
  // both differ from the stored 90 and false.
  foundation::Clock::advance(42);
  chooseTimer(sheet, StrategyTimerData{.durationInMinutes = 45, .hideStopButton = true});
  drain();

  const auto expected = Json::parse(R"({"durationInMinutes":45,"hideStopButton":true})");
  EXPECT_EQ(Json::parse(text(profile->strategyData())), expected);
  EXPECT_EQ(profile->updatedAt(), foundation::Clock::now());
  EXPECT_TRUE(profile->askForStartSettings()) << "the sheet comes again next time";
  EXPECT_EQ(
      Json::parse(text(SharedData::profileSnapshots().at(profile->id().uuidString()).strategyData)),
      expected);
  // A second container sees only what was written to the store. The fixture turns autosave off, so
  // finding the new settings here proves that the strategy saved them explicitly.
  auto other = openModelContainer();
  auto saved = BlockedProfiles::findProfile(profile->id(), other->mainContext());
  ASSERT_TRUE(saved);
  EXPECT_EQ(Json::parse(text(saved->strategyData())), expected);

  EXPECT_EQ(reports.events, std::vector<std::string>{"started"});
  EXPECT_TRUE(strategyTimerRegistered(*profile));
  EXPECT_FALSE(restrictionsApplied()) << "left to the interval's start handler";
}

TEST_F(TimerStrategies, ForceStartAndTheSessionsForceFlag) {
  struct Case {
    std::string name;
    bool shortcut;
    std::optional<bool> forceStart;
    bool sheetShown;
    bool forceStarted;
  };
  // The force flag has two separate effects. It skips the sheet only for Timer + Manual, while the
  // session records it for both strategies. An absent flag and an explicit false behave alike.
  const Case cases[] = {
      {"Timer + Manual forced: no sheet, forced session", true, true, false, true},
      {"Timer + Manual unforced: sheet, ordinary session", true, std::nullopt, true, false},
      {"Timer + Manual explicitly unforced", true, false, true, false},
      {"NFC + Timer forced: the sheet still comes, the flag is kept", false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case its own list, so started[0] is this case's session. Assigning in place keeps
    // the object's address, which the callbacks set up by wire() hold.
    reports = Reports();
    std::unique_ptr<TimerBlockingStrategy> strategy;
    if (c.shortcut) {
      strategy = make<ShortcutTimerBlockingStrategy>();
    } else {
      strategy = make<NFCTimerBlockingStrategy>();
    }
    // Stored settings are needed even for the forced case: it skips the sheet and takes its 30
    // minutes from here. Asking is on, so the unforced cases do show the sheet.
    auto profile = addProfile(strategy->getIdentifier(),
                              R"({"durationInMinutes":30,"hideStopButton":false})", true);
    auto sheet = strategy->startBlocking(context(), profile, c.forceStart);
    EXPECT_EQ(sheet.has_value(), c.sheetShown);
    if (sheet) {
      chooseTimer(sheet, StrategyTimerData{.durationInMinutes = 30, .hideStopButton = false});
      drain();
    }
    ASSERT_EQ(reports.started.size(), 1u);
    EXPECT_EQ(reports.started[0]->forceStarted(), c.forceStarted);
    strategy->stopBlocking(context(), reports.started[0]);
    // Timer + Manual stops without a code, but the NFC strategy's stop waits for a tag, so one is
    // held to the reader to let it finish.
    if (!c.shortcut) give(std::nullopt, "04");
  }
}

TEST_F(TimerStrategies, TimerAndManualTagsWithTheProfilesStrategyOrTheManualOne) {
  auto strategy = make<ShortcutTimerBlockingStrategy>();
  auto profile = addProfile("ShortcutTimerBlockingStrategy",
                            R"({"durationInMinutes":30,"hideStopButton":false})");
  // Cleared only after creation, since addProfile needs an id. The session is then tagged with the
  // manual strategy's id, not with the identifier of the strategy that started it.
  profile->setBlockingStrategyId(std::nullopt);
  strategy->startBlocking(context(), profile, std::nullopt);
  ASSERT_EQ(reports.started.size(), 1u);
  EXPECT_EQ(reports.started[0]->tag(), "ManualBlockingStrategy");
}

TEST_F(TimerStrategies, WithoutSettingsNoTimerStartsAndTheUserIsTold) {
  // Timer + Manual forced past the sheet, and the two others reached without settings (a
  // sheet choice that could not be stored): without a length there is no interval, so a
  // session would never be restricted nor end.
  auto shortcut = make<ShortcutTimerBlockingStrategy>();
  auto profile = addProfile("ShortcutTimerBlockingStrategy", std::nullopt, true);
  // Forcing skips the sheet that would have asked for a duration, so nothing is returned and the
  // missing settings come to light only at the start itself.
  EXPECT_FALSE(shortcut->startBlocking(context(), profile, true));
  auto nfc = make<NFCTimerBlockingStrategy>();
  // Calls the step behind the sheet directly, because startBlocking would answer missing settings
  // with a sheet and never get this far.
  nfc->startBlockingWithSettings(context(), profile, std::nullopt);
  auto qr = make<QRTimerBlockingStrategy>();
  qr->startBlockingWithSettings(context(), profile, std::nullopt);

  // One identical message from each of the three strategies; they share this fixture's reports, so
  // the errors add up in one list.
  EXPECT_EQ(reports.errors,
            std::vector<std::string>(3, "No timer duration specified for this profile"));
  expectNothingStarted(*profile);
}

TEST_F(TimerStrategies, AnIntervalTheSystemRefusesStartsNothing) {
  // At 00:05 a one-minute timer is an interval of six minutes from midnight, shorter than the
  // system accepts.
  foundation::Clock::set(Date(kMonday10 - 10 * 3600 + 5 * 60));
  for (auto* id :
       {"NFCTimerBlockingStrategy", "QRTimerBlockingStrategy", "ShortcutTimerBlockingStrategy"}) {
    SCOPED_TRACE(id);
    reports = Reports();
    std::unique_ptr<TimerBlockingStrategy> strategy;
    if (std::string(id) == "NFCTimerBlockingStrategy") strategy = make<NFCTimerBlockingStrategy>();
    if (std::string(id) == "QRTimerBlockingStrategy") strategy = make<QRTimerBlockingStrategy>();
    if (std::string(id) == "ShortcutTimerBlockingStrategy")
      strategy = make<ShortcutTimerBlockingStrategy>();
    auto profile = addProfile(id, R"({"durationInMinutes":1,"hideStopButton":false})");
    // Settings are stored and asking is off, so no sheet comes and the start goes straight to
    // registering the interval. The refusal must therefore show up as a reported error, not in the
    // return value.
    EXPECT_FALSE(strategy->startBlocking(context(), profile, std::nullopt));
    // Comparing the whole event list also proves that no "started" came before the error; a caller
    // told of a start would show a session that has no timer.
    EXPECT_EQ(reports.events,
              std::vector<std::string>{"error: Failed to start the timer for this profile."});
    expectNothingStarted(*profile);
  }
}

}  // namespace
}  // namespace murvi::testing
