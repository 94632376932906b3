// The running-session screens: the hold-to-confirm pill, the temporary-access card, the
// emergency unblock and the session screen's actions and focus messages.

#include <gtest/gtest.h>

#include "app/home/home_active_session_view.h"
#include "app/session/active_profile_session_view.h"
#include "app/session/active_session_action_button.h"
#include "app/session/emergency_view.h"
#include "app/session/soft_unblock_active_grants_card.h"
#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_session_state.h"
#include "platform/foundation/json_coding.h"
#include "session_fixture.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using namespace platform::ui;
using foundation::Clock;
using foundation::Date;

struct SessionScreens : SessionFixture {
  // Gives the first alert's properties as text, or an empty string when no alert is up. A search
  // in it then finds nothing, so a missing alert fails the expectation and the text is printed
  // with it.
  std::string alertText() {
    for (auto& p : ui->presentations())
      if (p.kind() == "Alert") return p.findKind("AlertContent").props().dump();
    return "";
  }
};

Json at(double x, double y) { return Json{{"x", x}, {"y", y}}; }

TEST_F(SessionScreens, AHoldActsOnlyAfterPointEightSecondsWithinTenPoints) {
  struct Step {
    double after;  // seconds since the previous step
    double x;      // where the finger is; NaN: lifted
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int actions;
  };
  // NaN marks a lifted finger. It never compares equal to anything, itself included, which is why
  // the loop below asks `std::isnan`.
  const double lift = std::nan("");
  // Each press starts at x = 100. At 111 the finger is 11 points away, which cancels the hold for
  // good, although it stays down for another 0.7 s. At 110 it is exactly on the limit, which still
  // counts, and 0.3 + 0.5 s completes the hold. Holding on for 2 s more must not act a second
  // time.
  const Case cases[] = {
      {"released after 0.7 s", {{0.7, lift}}, 0},
      {"drifts 11 points", {{0.3, 111}, {0.7, 111}, {0.5, lift}}, 0},
      {"drifts exactly 10 points", {{0.3, 110}, {0.5, 110}, {0.1, lift}}, 1},
      {"held 0.8 s, then longer", {{0.8, 100}, {2.0, 100}, {0.1, lift}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int actions = 0;
    show(ActiveSessionActionButton{
        "Hold to Start Break", "cup.and.heat.waves.fill", std::nullopt,
        ActiveSessionActionRole::standard, true, [&] {
          ++actions;
        }}.view());
    // The pill is found by its gesture modifier; `at(0)` throws and so fails the test if no node
    // has one.
    auto pill = ui->findAll([](const Node& n) { return n.modifier("gesture") != nullptr; }).at(0);
    EXPECT_EQ(pill.modifier("longPressGesture"),
              (Json{{"minimumDuration", 0.8}, {"maximumDistance", 10.0}}));
    // Start and current location are equal: the finger has just come down and has not moved.
    pill.send("dragChanged", Json{{"startLocation", at(100, 20)}, {"location", at(100, 20)}});
    ui->settle();
    EXPECT_EQ(pill.modifier("scaleEffect")["x"], 0.95) << "the pill shrinks while held";
    for (const auto& step : c.steps) {
      // Time passes before the finger event is sent, so a hold that completes in this interval
      // acts before the lift is seen.
      advance(step.after);
      if (std::isnan(step.x))
        pill.send("dragEnded", Json{{"startLocation", at(100, 20)}, {"location", at(100, 20)}});
      else
        pill.send("dragChanged",
                  Json{{"startLocation", at(100, 20)}, {"location", at(step.x, 20)}});
      ui->settle();
    }
    // Two more seconds with the finger up would reveal an action that was still pending after the
    // release.
    advance(2);
    EXPECT_EQ(actions, c.actions);
    // Each `show` makes a new runtime, so the haptics counted here belong to this case alone.
    EXPECT_EQ(runtime->haptics().size(), std::size_t(c.actions)) << "no haptic without the action";
    EXPECT_EQ(pill.modifier("scaleEffect")["x"], 1.0);
  }
}

TEST_F(SessionScreens, ATapPillActsOnceAfterItsHapticAndTheRolesColourIt) {
  std::vector<std::string> events;
  show(ActiveSessionActionButton{
      "Stop", "stop.fill", std::nullopt, ActiveSessionActionRole::destructive, false, [&] {
        // Records how many haptics had been played when the action ran. "action after 1" shows the
        // haptic came first, and a single entry shows the action ran once.
        events.push_back("action after " + std::to_string(runtime->haptics().size()));
      }}.view());
  ui->findLabel("Stop").tap();
  EXPECT_EQ(events, std::vector<std::string>{"action after 1"});
  EXPECT_EQ(ActiveSessionActionButton::foregroundColor(ActiveSessionActionRole::warning),
            Color::orange());
  EXPECT_EQ(ActiveSessionActionButton::backgroundFill(ActiveSessionActionRole::standard),
            Color::primary().opacity(0.08));
  EXPECT_EQ(ActiveSessionActionButton::backgroundFill(ActiveSessionActionRole::destructive),
            Color::red().opacity(0.12));
}

TEST_F(SessionScreens, GrantCountdownsRoundUpAndReadAloud) {
  const Date now = Clock::now();
  struct Case {
    double left;
    const char* shown;
    const char* spoken;
  };
  // Seconds are rounded up, so 59.2 reads 01:00 and 0.4 still reads 00:01. Minutes do not roll
  // over into hours (3600 is 60:00), and a time already past stays at zero. The spoken form uses
  // the same rounding and the singular for exactly one.
  for (auto c : {Case{59.2, "01:00", "1 minute, 0 seconds remaining"},
                 Case{0.4, "00:01", "0 minutes, 1 second remaining"},
                 Case{61, "01:01", "1 minute, 1 second remaining"},
                 Case{125, "02:05", "2 minutes, 5 seconds remaining"},
                 Case{3600, "60:00", "60 minutes, 0 seconds remaining"},
                 Case{-3, "00:00", "0 minutes, 0 seconds remaining"}}) {
    EXPECT_EQ(SoftUnblockActiveGrantsCard::countdownText(now.addingTimeInterval(c.left), now),
              c.shown)
        << c.left;
    EXPECT_EQ(SoftUnblockActiveGrantsCard::spokenCountdown(now.addingTimeInterval(c.left), now),
              c.spoken)
        << c.left;
  }
}

TEST_F(SessionScreens, TheGrantsCardShowsTheThreeSoonestThenHowManyMore) {
  const Date now = Clock::now();
  auto grant = [&](const char* title, double ends, double created) {
    return SoftUnblockActiveGrantDisplay{
        foundation::UUID(), SoftUnblockActiveGrantDisplay::Preview{title, "app"},
        now.addingTimeInterval(created), now.addingTimeInterval(ends)};
  };
  struct Case {
    int count;
    std::vector<std::string> shown;
    std::optional<std::string> more;
  };
  // Listed out of order on purpose of the sort: "Ended" runs out exactly now and must not be
  // shown, and the two ties end together but were created 3 s and 1 s ago, so the older one comes
  // first.
  std::vector<SoftUnblockActiveGrantDisplay> all{
      grant("Late", 600, -5),      grant("Tie second", 120, -1), grant("Ended", 0, -9),
      grant("Tie first", 120, -3), grant("Soonest", 30, -2),     grant("Later", 300, -4),
      grant("Last", 900, -6),      grant("Latest", 901, -7)};
  // A case uses the first `count` grants. Three give two rows, since "Ended" drops out. Five leave
  // four live ones: three rows and "+1 more". Eight leave seven: three rows and "+4 more".
  for (auto c : {Case{0, {}, std::nullopt}, Case{3, {"Tie second", "Late"}, std::nullopt},
                 Case{5, {"Soonest", "Tie first", "Tie second"}, std::string("+1 more active")},
                 Case{8, {"Soonest", "Tie first", "Tie second"}, std::string("+4 more active")}}) {
    SCOPED_TRACE(c.count);
    std::vector<SoftUnblockActiveGrantDisplay> some(all.begin(), all.begin() + c.count);
    // The grants come in through the environment, so the store plays no part and the card's
    // profile id can be a new one.
    show(SoftUnblockActiveGrantsCard{foundation::UUID()}.view().environment(
        softUnblockActiveGrantsSource, SoftUnblockActiveGrantsSource{some}));
    std::vector<std::string> titles;
    for (auto& label : ui->findAll([](const Node& n) { return n.kind == "Label"; }))
      titles.push_back(label.props().value("title", ""));
    EXPECT_EQ(titles, c.shown) << ui->dump();
    EXPECT_EQ(ui->hasIdentifier("grantsMore"), c.more.has_value());
    if (c.more) {
      EXPECT_EQ(ui->findIdentifier("grantsMore").text(), *c.more);
    }
    // With no live grant the whole card is absent, not just its rows.
    EXPECT_EQ(ui->hasIdentifier("softUnblockGrants"), !c.shown.empty());
  }
}

TEST_F(SessionScreens, TheLiveGrantsCardOnlyReadsTheSharedState) {
  const Date now = Clock::now();
  // A default-constructed id is a new one each time; the last check relies on that to stand for
  // another profile.
  const foundation::UUID profileId;
  SoftUnblockSessionState state{
      "S1", profileId, 3, 1, now.addingTimeInterval(-7200), now.addingTimeInterval(-60),
      2};  // its window is due
  SoftUnblockGrantStore::saveActiveSessionState(state);
  SoftUnblockGrant open{
      foundation::UUID(),
      "S1",
      profileId,
      SoftUnblockResource::application(
          platform::screentime::ApplicationToken::forIdentifier("com.example.unknown")),
      now.addingTimeInterval(-60),
      now.addingTimeInterval(90)};
  auto& suite = SoftUnblockGrantStore::suite();
  suite.set(SoftUnblockGrantStore::grantKey("S1", open.id), foundation::encodeToData(open));
  // The stored bytes are kept for comparison. The saved state has a window that is due, so a card
  // that brought it up to date while drawing would change them.
  const auto before = suite.data(SoftUnblockGrantStore::kActiveSessionKey);

  show(SoftUnblockActiveGrantsCard{profileId}.view());
  advance(1);
  advance(1);
  EXPECT_TRUE(ui->hasText("Unknown App")) << ui->dump();
  // The grant had 90 s left and two seconds have passed: 88 s, shown as 01:28.
  EXPECT_EQ(ui->findIdentifier("grantCountdown." + open.id.uuidString()).text(), "01:28");
  EXPECT_EQ(suite.data(SoftUnblockGrantStore::kActiveSessionKey), before)
      << "showing grants writes nothing";

  // Same stored grant, different profile id: the card must stay away.
  show(SoftUnblockActiveGrantsCard{foundation::UUID()}.view());
  EXPECT_FALSE(ui->hasIdentifier("softUnblockGrants")) << "another profile's grants are not listed";
}

TEST_F(SessionScreens,
       TheEmergencyAllowanceStartsItsPeriodRefillsAndKeepsTheLastOneBehindAQuestion) {
  auto& strategy = StrategyManager::shared();
  auto& defaults = foundation::UserDefaults::standard();
  // Starting from zero makes the later refill to 3 visible.
  defaults.set(EmergencyUnblockSettings::kEmergencyUnblocksRemainingKey, std::int64_t(0));
  show(EmergencyView{&context()}.view());
  EXPECT_EQ(ui->findIdentifier("emergencyCounter").text(), "No unblocks left");
  EXPECT_FALSE(ui->hasIdentifier("emergencyGlass"));
  EXPECT_EQ(strategy.emergencyUnblocks().lastEmergencyUnblocksResetDateTimestamp(),
            Clock::now().timeIntervalSinceReferenceDate)
      << "the first look starts the period";
  EXPECT_EQ(ui->findIdentifier("emergencyNextReset").text(), "Next reset: Apr 2");

  // Four weeks of 604800 s each. The refill happens at the exact moment it is due, not only after
  // it, and the screen is shown anew to pick it up.
  advance(4 * 604800.0);  // exactly due
  show(EmergencyView{&context()}.view());
  EXPECT_EQ(ui->findIdentifier("emergencyCounter").text(), "3 unblocks left");

  // The menu: the current interval asks nothing; another is confirmed and restarts the wait.
  ui->findIdentifier("emergencyPeriod.4").tap();
  ui->settle();
  EXPECT_TRUE(ui->presentations().empty());
  // Three days go by so that the current time differs from the time of the refill. Otherwise the
  // timestamp check below would pass even if the new interval did not restart the wait.
  advance(3 * 86400);
  ui->findIdentifier("emergencyPeriod.2").tap();
  ui->settle();
  EXPECT_NE(alertText().find("Reset in 2 weeks?"), std::string::npos) << alertText();
  ui->findIdentifier("emergencyChangeInterval").tap();
  ui->settle();
  EXPECT_EQ(strategy.emergencyUnblocks().emergencyUnblocksResetPeriodInWeeks(), 2);
  EXPECT_EQ(strategy.emergencyUnblocks().lastEmergencyUnblocksResetDateTimestamp(),
            Clock::now().timeIntervalSinceReferenceDate);
  EXPECT_EQ(strategy.emergencyUnblocks().emergencyUnblocksRemaining(), 3);

  // One left: the glass, then the question; "Keep it" changes nothing.
  auto work = addProfile("Work");
  start(work);
  // Set after the session has started and before the screen is shown again, so the new view begins
  // with one unblock left.
  defaults.set(EmergencyUnblockSettings::kEmergencyUnblocksRemainingKey, std::int64_t(1));
  show(EmergencyView{&context()}.view());
  auto pane = ui->findIdentifier("breakGlass.pane");
  // The test goes through the glass first: three finished drags on the pane, then a second of
  // clock time and a redraw, before it looks for the button.
  for (int i = 0; i < 3; ++i) pane.send("dragEnded", at(50, 20));
  advance(1);
  ui->findLabel("Emergency Unblock").tap();
  ui->settle();
  // ASSERT, because the taps that follow need the buttons of this alert.
  ASSERT_NE(alertText().find("Use your last unblock?"), std::string::npos) << alertText();
  ui->findIdentifier("emergencyKeep").tap();
  ui->settle();
  EXPECT_TRUE(strategy.isBlocking());
  // No new drags are sent: after "Keep it" the button can be used again at once. This time the
  // question is answered with yes, which ends the session and takes the count from 1 to 0.
  ui->findLabel("Emergency Unblock").tap();
  ui->settle();
  ui->findIdentifier("emergencyUseLast").tap();
  ui->settle();
  EXPECT_FALSE(strategy.isBlocking());
  EXPECT_EQ(strategy.emergencyUnblocks().emergencyUnblocksRemaining(), 0);
}

TEST_F(SessionScreens, AnEmergencyUnblockWhoseSessionCannotBeSavedSpendsNothingAndSaysSo) {
  auto& strategy = StrategyManager::shared();
  // Two left, so the question about the last unblock does not come up and a single tap goes
  // straight to the unblock.
  foundation::UserDefaults::standard().set(EmergencyUnblockSettings::kEmergencyUnblocksRemainingKey,
                                           std::int64_t(2));
  auto work = addProfile("Work");
  start(work);
  show(EmergencyView{&context()}.view());
  auto pane = ui->findIdentifier("breakGlass.pane");
  for (int i = 0; i < 3; ++i) pane.send("dragEnded", at(50, 20));
  advance(1);
  // Only now, because adding the profile and starting the session have to write to the store. The
  // unblock is then the step that fails, and the count must still be 2 afterwards.
  makeStoreRefuseWrites();
  ui->findLabel("Emergency Unblock").tap();
  ui->settle();
  EXPECT_EQ(strategy.emergencyUnblocks().emergencyUnblocksRemaining(), 2);
  EXPECT_EQ(strategy.errorMessage.get(),
            std::optional<std::string>(EmergencyView::kUnsavedUnblockMessage));
}

TEST_F(SessionScreens, TheEmergencySheetIsFullHeightOnlyForAnAccessibilityTextSize) {
  auto work = addProfile("Work", "ManualBlockingStrategy",
                         [](auto& in) { in.enableEmergencyUnblock = true; });
  start(work);
  struct Case {
    DynamicTypeSize size;
    Json detents;
  };
  // Up to `xxxLarge` the sheet offers a 280-point height as well as full height; from the first
  // accessibility size on it offers full height alone.
  const Case cases[] = {
      {DynamicTypeSize::large, Json::array({Detent::height(280), Detent::large()})},
      {DynamicTypeSize::xxxLarge, Json::array({Detent::height(280), Detent::large()})},
      {DynamicTypeSize::accessibility1, Json::array({Detent::large()})},
      {DynamicTypeSize::accessibility5, Json::array({Detent::large()})},
  };
  for (const auto& c : cases) {
    show(ActiveProfileSessionView{work, 10, 10, false, false, false, false, [] {}, [] {}, [] {},
                                  &context()}
             .view()
             .environment(env::dynamicTypeSize, c.size));
    ui->findIdentifier("sessionEmergency").tap();
    ui->settle();
    auto sheet = ui->presentation("Sheet");
    EXPECT_EQ(sheet.props()["detents"], c.detents) << static_cast<int>(c.size);
    EXPECT_EQ(sheet.props()["dragIndicator"], "visible");
  }
}

TEST_F(SessionScreens, TheActionAreaFollowsBreaksPausesHardModeAndExpiry) {
  auto hard = addProfile("Hard", "ManualBlockingStrategy", [](auto& in) {
    in.enableHardMode = true;
    in.hardModeDurationInMinutes = 60;
    in.enableEmergencyUnblock = false;
  });
  start(hard);
  auto session = StrategyManager::shared().activeSession.get();
  const Date now = Clock::now();
  EXPECT_EQ(ActiveProfileSessionView::stopButton(*hard, session.get(), 10, false, now),
            std::nullopt);
  // Hard mode lasts 60 minutes, and at exactly 3600 s after the start the stop button is back.
  EXPECT_EQ(ActiveProfileSessionView::stopButton(*hard, session.get(), 10, false,
                                                 now.addingTimeInterval(3600)),
            (SessionActionButton{"Stop", "stop.fill", std::nullopt}));
  // With no session to hold it, the button is offered even though the profile has hard mode on.
  EXPECT_EQ(ActiveProfileSessionView::stopButton(*hard, nullptr, 10, true, now),
            (SessionActionButton{"Stop", "stop.fill", std::nullopt}));
  EXPECT_TRUE(ActiveProfileSessionView::showsResetBlock(true, nullptr, now));
  EXPECT_FALSE(ActiveProfileSessionView::showsResetBlock(false, nullptr, now));

  struct Case {
    const char* name;
    bool breakAvailable, onBreak, paused, expired;
    std::vector<std::string> shown;
  };
  // The profile has hard mode on and emergency unblock off, so no case shows a plain stop or an
  // emergency button. A pause hides a break that is otherwise available, and an expired timer does
  // not bring up the reset while hard mode still holds.
  const Case cases[] = {
      {"hard mode holds", false, false, false, false, {"sessionStopAvailable"}},
      {"break offered", true, false, false, false, {"sessionBreak", "sessionStopAvailable"}},
      {"paused: no break", true, false, true, false, {"sessionStopAvailable"}},
      {"expired but still locked", false, false, false, true, {"sessionStopAvailable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(ActiveProfileSessionView{hard, 10, 10, c.breakAvailable, c.onBreak, c.paused, c.expired,
                                  [] {}, [] {}, [] {}, &context()}
             .view());
    std::vector<std::string> shown;
    // The ids are collected in the order of this list, so the comparison is about which actions
    // are present, not where they stand on the screen.
    for (const char* id : {"sessionReset", "sessionBreak", "sessionEmergency", "sessionStop",
                           "sessionStopAvailable"})
      if (ui->hasIdentifier(id)) shown.push_back(id);
    EXPECT_EQ(shown, c.shown);
  }
  // The session began at 10:00 on the device clock, and the 60 minutes of hard mode end at 11:00.
  EXPECT_NE(ui->findIdentifier("sessionStopAvailable").text().find("Stop available at 11:00"),
            std::string::npos);

  // A countdown that ran out while the session goes on (here for a profile whose session is not
  // the published one): the reset replaces every other action, says why, and resets.
  auto other = addProfile("Other");
  int resets = 0;
  // A break is offered too, yet only the reset may appear.
  show(ActiveProfileSessionView{other, 10, 10, true, false, false, true, [] {}, [] {},
                                [&resets] { ++resets; }, &context()}
           .view());
  std::vector<std::string> shown;
  for (const char* id :
       {"sessionReset", "sessionBreak", "sessionEmergency", "sessionStop", "sessionStopAvailable"})
    if (ui->hasIdentifier(id)) shown.push_back(id);
  EXPECT_EQ(shown, std::vector<std::string>{"sessionReset"});
  EXPECT_TRUE(ui->hasText("This timer finished, but the session is still active."));
  EXPECT_NE(ui->findIdentifier("sessionReset").text().find("Reset Session"), std::string::npos);
  ui->findIdentifier("sessionReset").tap();
  EXPECT_EQ(resets, 1);
}

TEST_F(SessionScreens, TheFocusMessageMovesOnEveryTenSecondsAcrossTheOnceASecondRedraws) {
  auto work = addProfile("Work");
  start(work);
  show(HomeActiveSessionView{&context(), nullptr}.view());
  auto screen = ui->findKind("ActiveProfileSessionView");
  // The starting index is read, not assumed, and the later checks are relative to it.
  const int first = *ui->state<int>(screen, "focusMessageIndex");
  // One-second steps, as on a live screen: each causes a redraw, and neither the index nor the
  // wait for the next message may start over because of it. Nine seconds must leave the index
  // alone.
  for (int s = 1; s <= 9; ++s) advance(1);
  EXPECT_EQ(*ui->state<int>(ui->findKind("ActiveProfileSessionView"), "focusMessageIndex"), first);
  advance(1);
  // The node is looked up again after the redraws. The index wraps at 100, so 99 is followed by 0.
  EXPECT_EQ(*ui->state<int>(ui->findKind("ActiveProfileSessionView"), "focusMessageIndex"),
            (first + 1) % 100);
  // Nine steps and one more, counted from a session that started at the moment the screen was
  // shown.
  EXPECT_EQ(ui->findIdentifier("sessionTime").text(), "00:00:10");
}

}  // namespace
}  // namespace murvi
