// The home screen's pieces driven one by one: the launcher, the profile rows and their menu,
// the start-profile picker, the heatmap, the activity card and its sheet, the welcome card and
// the dashboard's arrangement.

#include <gtest/gtest.h>

#include "app/home/alerts_manager.h"
#include "app/home/blocked_sessions_habit_tracker.h"
#include "app/home/four_week_heatmap_view.h"
#include "app/home/habit_chart_type.h"
#include "app/home/home_dashboard_view.h"
#include "app/home/home_profile_launcher.h"
#include "app/home/home_profiles_list_view.h"
#include "app/home/profile_activity_view.h"
#include "app/home/start_profile_picker_view.h"
#include "app/home/welcome.h"
#include "home_fixture.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using namespace platform::ui;
using foundation::Date;

using HomeComponents = HomeFixture;

// Whether there is an active profile decides first which button is shown; only then do the flags
// matter, with paused ahead of on a break, and the running time comes last.
TEST_F(HomeComponents, TheLauncherOffersStartUntilASessionRunsThenShowsItsTimeOrState) {
  auto work = profile("Work");
  struct Case {
    const char* name;
    BlockedProfiles::Ptr active;
    double time;
    bool onBreak;
    bool paused;
    std::string label;  // accessibility label of what is shown
    std::string shows;  // a text inside it
  };
  // The time is cut to whole seconds, not rounded: 3725.9 is 1 hour, 2 minutes and 5.9 seconds and
  // shows as 01:02:05. A negative time shows as zero.
  const Case cases[] = {
      {"idle, whatever the flags say", nullptr, 50, true, true, "Start Profile", "Start"},
      {"running", work, 3725.9, false, false, "Active Profile Work", "01:02:05"},
      {"negative time", work, -4, false, false, "Active Profile Work", "00:00:00"},
      {"on a break", work, 10, true, false, "On Break Profile Work", "On Break"},
      {"paused and on a break", work, 10, true, true, "Paused Profile Work", "Paused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh in each round. The callbacks hold references to these locals, so the view
    // must not be tapped once the round is over.
    int starts = 0, opens = 0;
    show(HomeProfileLauncher{
        c.active, c.time, c.onBreak, c.paused, [&] { ++starts; },
        [&] {
          ++opens;
        }}.view());
    auto button = ui->findIdentifier(c.active ? "homeLauncherActive" : "homeLauncherStart");
    EXPECT_TRUE(button.findText(c.shows).exists()) << ui->dump();
    ui->findLabel(c.label).tap();
    EXPECT_EQ(starts, c.active ? 0 : 1);
    EXPECT_EQ(opens, c.active ? 1 : 0);
    // The whole list is compared, so one tap must give exactly one light impact, for starting as
    // well as for opening.
    EXPECT_EQ(runtime->haptics(), std::vector<HapticFeedback>{HapticFeedback::impactLight})
        << "haptic first";
  }
}

// The item has a title, a symbol and an enabled flag, and the test compares them together. A lock
// changes the title and symbol as well as disabling the item, so a locked stop never looks like
// one that can be tapped.
TEST_F(HomeComponents, TheStopItemFollowsTheStrategyTheTimerAndTheHardModeLock) {
  // A 30-minute timer with its stop hidden: at 29 * 60 + 59 = 1799 seconds the item is still
  // locked, and at exactly 1800 it opens.
  auto hidden = profile("Hidden", "NFCTimerBlockingStrategy",
                        [](auto& in) { in.strategyData = timerData(30, true); });
  auto paused = profile("Pause", "NFCPauseTimerBlockingStrategy");
  auto manual = profile("Manual");
  auto none = profile("None", std::nullopt);
  using Item = HomeProfilesListView::StopItem;
  struct Case {
    const char* name;
    BlockedProfiles::Ptr profile;
    double elapsed;
    bool isPaused;
    bool hardLocked;
    Item expected;
  };
  // The hard-mode lock does not run out with time, hence the 99999 seconds. A pause strategy
  // offers Pause while running and End once paused, and its locked title keeps the word Pause. A
  // profile without a strategy behaves like the manual one.
  const Case cases[] = {
      {"manual", manual, 5, false, false, {"Stop", "stop.fill", true}},
      {"timer hides its stop",
       hidden,
       29 * 60 + 59,
       false,
       false,
       {"Stop Locked", "lock.fill", false}},
      {"timer duration reached", hidden, 30 * 60, false, false, {"Stop", "stop.fill", true}},
      {"hard mode holds", manual, 99999, false, true, {"Stop Locked", "lock.fill", false}},
      {"pause strategy running", paused, 5, false, false, {"Pause", "pause.fill", true}},
      {"pause strategy paused", paused, 5, true, false, {"End", "stop.fill", true}},
      {"pause strategy locked", paused, 5, false, true, {"Pause Locked", "lock.fill", false}},
      {"no strategy", none, 5, false, false, {"Stop", "stop.fill", true}},
      {"no strategy, locked", none, 5, false, true, {"Stop Locked", "lock.fill", false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HomeProfilesListView::stopItem(*c.profile, c.elapsed, c.isPaused, c.hardLocked),
              c.expected)
        << c.name;
}

// Rows are built only around the visible part, so the test checks both ends of the list: a row
// that scrolls in must appear, and one that scrolls out must go.
TEST_F(HomeComponents, TheProfileListBuildsTheRowsInViewAndScrollingReachesTheLast) {
  std::vector<BlockedProfiles::Ptr> profiles;
  for (int i = 0; i < 300; ++i) profiles.push_back(profile("Profile " + std::to_string(i)));
  HomeProfilesListView list;
  list.profiles = profiles;
  show(list.view());
  // Counts the nodes whose identifier starts with the row prefix; rfind with position 0 matches
  // only at the beginning.
  auto rowsShown = [&] {
    return ui->findAll([](const Node& n) { return n.identifier.rfind("profileRow.", 0) == 0; })
        .size();
  };
  EXPECT_TRUE(ui->hasIdentifier("profileRow." + id(profiles[0])));
  EXPECT_FALSE(ui->hasIdentifier("profileRow." + id(profiles[299])));
  // A loose ceiling, well under the 300 profiles: it fails if the list builds them all but leaves
  // the number of extra rows around the view open.
  EXPECT_LT(rowsShown(), 60u);

  NodeRef stack = ui->findKind("LazyVStack");
  // The row height is read from the stack instead of being written here, so a restyled row does
  // not break the scroll position.
  const double height = stack.props()["rowHeight"].get<double>();
  // Row 299 begins at 299 * height because the rows lie without gaps. The 800-point window around
  // that place stands for the user having scrolled there.
  stack.send("visibleRect", Json{{"top", 299 * height - 400}, {"bottom", 299 * height + 400}});
  ui->settle();
  EXPECT_TRUE(ui->hasIdentifier("profileRow." + id(profiles[299])));
  EXPECT_FALSE(ui->hasIdentifier("profileRow." + id(profiles[0])));
  EXPECT_LT(rowsShown(), 60u);
}

// The calls are collected over both states of the list, so the one comparison near the end proves
// the order of the taps, the profile handed to each callback and that no other callback ran.
TEST_F(HomeComponents, OnlyTheRunningProfileOffersAStopAndOthersCannotStart) {
  auto work = profile("Work"), study = profile("Study");
  std::vector<std::string> calls;
  // Makes a callback that notes its own name and the profile it got. The name is kept as a bare
  // pointer, which is fine for the string literals passed here, and the log is held by reference.
  auto record = [&](const char* what) {
    return [&calls, what](const BlockedProfiles::Ptr& p) {
      calls.push_back(std::string(what) + " " + p->name());
    };
  };
  // Filled by position: the callbacks after the empty lambda are start, stop, edit and stats, so a
  // field added in between would shift them.
  HomeProfilesListView list{{work, study},  false,          std::nullopt,    0,
                            false,          false,          [] {},           record("start"),
                            record("stop"), record("edit"), record("stats"), std::nullopt,
                            nullptr};
  show(list.view());
  EXPECT_FALSE(ui->findIdentifier("profileStart." + id(study)).isDisabled());
  EXPECT_FALSE(ui->hasIdentifier("profileStop." + id(work)));
  ui->findIdentifier("profileStart." + id(study)).tap();
  // Tapping the row itself, outside its buttons, means edit, and its accessibility label has to
  // say so.
  ui->findIdentifier("profileRow." + id(work)).tap();
  EXPECT_EQ(ui->findIdentifier("profileRow." + id(work))
                .effectiveModifier("accessibilityLabel")
                ->at("label"),
            "Edit Work");

  // Changing the struct does nothing to what is on screen; the list has to be shown again. Both
  // fields are set: one says that something is blocking, the other which row gets the stop button.
  list.isBlocking = true;
  list.activeSessionProfileId = work->id();
  show(list.view());
  // The idle profile keeps its start button, but disabled, whereas the running one has its start
  // replaced by a stop.
  EXPECT_TRUE(ui->findIdentifier("profileStart." + id(study)).isDisabled());
  EXPECT_FALSE(ui->hasIdentifier("profileStart." + id(work)));
  ui->findIdentifier("profileStop." + id(work)).tap();
  ui->findIdentifier("profileInsights." + id(study)).tap();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start Study", "edit Work", "stop Work", "stats Study"}));
  // Two rows have one divider: it stands between rows and not after the last.
  EXPECT_EQ(ui->findAll([](const Node& n) { return n.kind == "Divider"; }).size(), 1u);
}

TEST_F(HomeComponents, TheMiniChartNeedsRoomAndATextSizeBelowTheAccessibilitySizes) {
  using platform::ui::DynamicTypeSize;
  auto work = profile("Work");
  // The callbacks are left null because nothing is tapped here.
  HomeProfilesListView list{{work},  false,   std::nullopt, 0,       false,        false,  [] {},
                            nullptr, nullptr, nullptr,      nullptr, std::nullopt, nullptr};
  struct Case {
    double width;
    DynamicTypeSize size;
    bool chart;
  };
  // The width stays the same throughout, so the text size alone decides. The second and third
  // cases lie on either side of the limit.
  const Case cases[] = {
      {390, DynamicTypeSize::large, true},
      {390, DynamicTypeSize::xxxLarge, true},
      {390, DynamicTypeSize::accessibility1, false},
      {390, DynamicTypeSize::accessibility5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SCOPED_TRACE(static_cast<int>(c.size));
    show(list.view()
             .frame(c.width, std::nullopt)
             .environment(platform::ui::env::dynamicTypeSize, c.size));
    EXPECT_EQ(ui->hasIdentifier("profileChart." + id(work)), c.chart);
    // The menu must stay when the chart goes, or large text sizes would lose the row's actions.
    EXPECT_TRUE(ui->hasIdentifier("profileMenu." + id(work)));
  }
}

TEST_F(HomeComponents, TheMiniChartNeedsARowWiderThan343Points) {
  auto work = profile("Work");
  HomeProfilesListView list{{work},  false,   std::nullopt, 0,       false,        false,  [] {},
                            nullptr, nullptr, nullptr,      nullptr, std::nullopt, nullptr};
  show(list.view());
  // The row reports its own laid-out width; 343 itself is too narrow.
  const std::pair<double, bool> widths[] = {
      {344, true}, {343, false}, {343.5, true}, {300, false}, {393, true}};
  // The expected value flips at each step, so every width must change what the row shows and a
  // stale result from the step before cannot pass. The limit is strict: 343 has no chart and 343.5
  // has one.
  for (auto [width, chart] : widths) {
    SCOPED_TRACE(width);
    // The size goes to the row's first child, the node that listens for it, in place of a real
    // layout pass. The same row lives through all the widths.
    ui->findKind("HomeProfileRow")
        .children()[0]
        .send("size", Json{{"width", width}, {"height", 95}});
    EXPECT_EQ(ui->hasIdentifier("profileChart." + id(work)), chart);
  }
}

TEST_F(HomeComponents, ThePickerOpensOnTheLinkedProfileAndGoStartsOnlyWhileNothingRuns) {
  auto a = profile("A"), b = profile("B"), c = profile("C");
  struct Case {
    const char* name;
    std::vector<BlockedProfiles::Ptr> profiles;
    std::optional<foundation::UUID> starting;
    std::optional<foundation::UUID> expected;
  };
  // A link counts only if it names a listed profile; otherwise the first one is chosen. With an
  // empty list nothing is chosen, even if there is a link.
  const Case cases[] = {
      {"linked third", {a, b, c}, c->id(), c->id()},
      {"link names no profile", {a, b, c}, foundation::UUID(), a->id()},
      {"no link", {b, c}, std::nullopt, b->id()},
      {"no profiles", {}, a->id(), std::nullopt},
  };
  for (const auto& k : cases)
    EXPECT_EQ(StartProfilePickerView::initialSelection(k.profiles, k.starting), k.expected)
        << k.name;

  std::vector<std::string> started;
  auto onGo = [&](const BlockedProfiles::Ptr& p) { started.push_back(p->name()); };
  // While a session runs the rows can still be tapped, but the lock notice is shown and the start
  // button is disabled. Choosing a row never starts anything by itself.
  show(StartProfilePickerView{{a, b, c}, true, a->id(), std::nullopt, onGo}.view());
  EXPECT_TRUE(ui->hasIdentifier("pickerLockNotice"));
  ui->findIdentifier("pickerRow." + id(b)).tap();
  EXPECT_TRUE(ui->findLabel("Start selected profile").isDisabled());
  EXPECT_TRUE(started.empty());

  // The picker opens on B through the link, then a tap moves the choice to C. That C is started
  // shows that the tap wins over the link.
  show(StartProfilePickerView{{a, b, c}, false, std::nullopt, b->id(), onGo}.view());
  ui->findIdentifier("pickerRow." + id(c)).tap();
  ui->findLabel("Start selected profile").tap();
  EXPECT_EQ(started, std::vector<std::string>{"C"});

  // Without profiles there is nothing to choose, so the button is disabled though no session is
  // running.
  show(StartProfilePickerView{{}, false, std::nullopt, std::nullopt, onGo}.view());
  EXPECT_TRUE(ui->hasText("Create a profile before starting a focus session"));
  EXPECT_TRUE(ui->findLabel("Start selected profile").isDisabled());
}

// A long list opens as fast as a short one: the picker builds the rows near what it shows, and
// the last is reached by scrolling and can be started.
TEST_F(HomeComponents, TheStartPickerBuildsTheRowsInViewAndScrollingReachesTheLast) {
  std::vector<BlockedProfiles::Ptr> profiles;
  for (int i = 0; i < 300; ++i) profiles.push_back(profile("Profile " + std::to_string(i)));
  std::vector<std::string> started;
  show(StartProfilePickerView{
      profiles, false, std::nullopt, std::nullopt, [&](const BlockedProfiles::Ptr& p) {
        started.push_back(p->name());
      }}.view());
  auto rowsBuilt = [&] {
    return ui->findAll([](const Node& n) { return n.identifier.rfind("pickerRow.", 0) == 0; })
        .size();
  };
  EXPECT_TRUE(ui->hasIdentifier("pickerRow." + id(profiles[0])));
  EXPECT_FALSE(ui->hasIdentifier("pickerRow." + id(profiles[299])));
  EXPECT_LT(rowsBuilt(), 60u);

  NodeRef stack = ui->findKind("LazyVStack");
  // The spacing has to be part of the pitch: over 299 rows the gaps alone add up to 2990 points,
  // and leaving them out would scroll far short of the last row.
  const double pitch = stack.props()["rowHeight"].get<double>() + 10;  // rows 10 points apart
  stack.send("visibleRect", Json{{"top", 299 * pitch - 400}, {"bottom", 299 * pitch + 400}});
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("pickerRow." + id(profiles[0])));
  EXPECT_LT(rowsBuilt(), 60u);
  // The row tapped is drawn as the chosen one, with the check mark, and only it.
  auto checked = [&](const std::string& row) {
    return ui->findIdentifier(row)
        .findAll([](const Node& n) {
          return n.props.value("systemName", std::string()) == "checkmark.circle.fill";
        })
        .size();
  };
  const std::string last = "pickerRow." + id(profiles[299]);
  const std::string before = "pickerRow." + id(profiles[298]);
  // Taps the neighbour first, so that the second tap has to take the mark away from one row as
  // well as give it to another.
  ui->findIdentifier(before).tap();
  ui->settle();
  EXPECT_EQ(checked(before), 1u);
  EXPECT_EQ(checked(last), 0u);
  ui->findIdentifier(last).tap();
  ui->settle();
  EXPECT_EQ(checked(last), 1u);
  EXPECT_EQ(checked(before), 0u);
  // The profile started must be the row tapped last, not the first profile, which the picker
  // selects when it opens without a link.
  ui->findLabel("Start selected profile").tap();
  EXPECT_EQ(started, std::vector<std::string>{"Profile 299"});
}

TEST_F(HomeComponents, HeatmapSquaresAreShadedByHoursOfFocus) {
  struct Case {
    double hours;
    std::optional<double> opacity;
  };
  // The lower bounds belong to the darker step: 1, 3 and 5 hours begin 0.5, 0.7 and 0.9, and 2.99
  // is still 0.5. Any focus below an hour gets 0.3, while no focus has no opacity at all, so an
  // empty day can be told from a short one.
  for (auto c : {Case{0, std::nullopt}, Case{59.0 / 60, 0.3}, Case{1, 0.5}, Case{2.99, 0.5},
                 Case{3, 0.7}, Case{4.99, 0.7}, Case{5, 0.9}, Case{14, 0.9}})
    EXPECT_EQ(FourWeekHeatmapView::intensityOpacity(c.hours), c.opacity) << c.hours;
}

TEST_F(HomeComponents, TheActivityCardListsAChosenDayAndASecondTapClearsIt) {
  auto work = profile("Work"), gym = profile("Gym");
  // The fixture's clock stands at Thursday 5 March 2026, 10:00, so 25 hours earlier is Wednesday
  // at 09:00. The dates in the identifiers below depend on that clock.
  const Date yesterday9 = foundation::Clock::now().addingTimeInterval(-25 * 3600);  // Wed 09:00
  auto s1 = BlockedProfileSession::create("t", work, false);
  s1->setStartTime(yesterday9);
  s1->setEndTime(yesterday9.addingTimeInterval(5400));
  auto s2 = BlockedProfileSession::create("t", gym, false);
  // Gym runs from 11:00 to 11:30, which is 9000 - 7200 = 1800 seconds and shows as 30m. Work lasts
  // 90 minutes and shows as 1h, since the minutes beyond a full hour are dropped.
  s2->setStartTime(yesterday9.addingTimeInterval(7200));
  s2->setEndTime(yesterday9.addingTimeInterval(9000));
  std::vector<DashboardInsightsContext> opened;
  show(BlockedSessionsHabitTracker{
      {s1, s2}, {work, gym}, [&](const DashboardInsightsContext& c) {
        opened.push_back(c);
      }}.view());
  EXPECT_TRUE(ui->hasIdentifier("fourWeekHeatmap"));
  ui->findIdentifier("heatmapDay.2026-03-04").tap();
  ui->settle();
  ASSERT_TRUE(ui->hasIdentifier("profileActivityList")) << ui->dump();
  EXPECT_TRUE(ui->hasText("Mar 4, 2026"));
  EXPECT_TRUE(ui->hasText("1h"));
  EXPECT_TRUE(ui->hasText("30m"));
  // Tapped twice for the same profile on purpose: each tap has to make a context with an id of its
  // own, so that asking for the same insights again counts as a new request.
  ui->findIdentifier("activityView." + id(work)).tap();
  ui->findIdentifier("activityView." + id(work)).tap();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].id, opened[1].id);
  EXPECT_EQ(opened[0].viewMode, InsightsViewMode::week);
  EXPECT_EQ(opened[0].profile, work);

  ui->findIdentifier("heatmapDay.2026-03-04").tap();
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("profileActivityList"));
  // No day is chosen at this point, so the missing list comes from the day having nothing to show
  // and not from a second tap.
  ui->findIdentifier("heatmapDay.2026-03-05").tap();  // a day without completed sessions
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("profileActivityList"));
}

// The stored settings and the card are checked while the sheet is still open, before Done is
// tapped: Done only closes the sheet and is not what saves.
TEST_F(HomeComponents, TheChartSheetWritesItsSettingsAtOnceAndUnknownTypesShowTheHeatmap) {
  auto& defaults = foundation::UserDefaults::standard();
  // A stored name that matches no chart type. The card must fall back to the heatmap instead of
  // showing nothing.
  defaults.set(HabitChartTypes::kChartTypeKey, std::string("Yearly View"));
  auto work = profile("Work");
  show(BlockedSessionsHabitTracker{{}, {work}, nullptr}.view());
  EXPECT_TRUE(ui->hasIdentifier("fourWeekHeatmap"));
  ui->findIdentifier("activityManage").findLabel("Manage").tap();
  ui->settle();
  auto sheet = ui->presentation("Sheet");
  ui->findIdentifier("chartType.Monthly View").tap();
  ui->settle();
  EXPECT_EQ(defaults.string(HabitChartTypes::kChartTypeKey), "Monthly View");
  EXPECT_TRUE(ui->hasIdentifier("monthlyChart"));
  ui->findIdentifier("chartShowToggle").setOn(false);
  ui->settle();
  EXPECT_FALSE(defaults.boolValue(HabitChartTypes::kShowHabitTrackerKey));
  EXPECT_TRUE(ui->hasIdentifier("chartConfiguration")) << "the sheet stays open";
  // Hiding the chart squeezes the card to a height of zero and does not take it out of the tree,
  // so the test looks at its frame and not at whether it exists.
  EXPECT_EQ(ui->findIdentifier("activityCard").modifier("frame")["maxHeight"], 0) << ui->dump();
  ui->findIdentifier("chartConfigurationDone").tap();
  ui->settle();
  EXPECT_TRUE(ui->presentations().empty());
  // The header lies outside the part that is squeezed. Without it there would be no Manage button
  // here to switch the chart on again.
  EXPECT_TRUE(ui->hasIdentifier("activityManage")) << "the header stays to show it again";
}

// Both counters are checked after the first tap, so an entry that called the other action, or
// both, would be noticed.
TEST_F(HomeComponents, TheWelcomeCardsEntriesCallOnlyTheirOwnAction) {
  int guided = 0, advanced = 0;
  show(Welcome{[&] { ++guided; }, [&] { ++advanced; }}.view());
  EXPECT_EQ(
      ui->findIdentifier("welcomeStickers").effectiveModifier("accessibilityLabel")->at("label"),
      "Blocking strategy options");
  ui->findLabel("Start guided profile setup").tap();
  EXPECT_EQ(guided, 1);
  EXPECT_EQ(advanced, 0);
  ui->findText("Use the full profile editor").tap();
  EXPECT_EQ(advanced, 1);
  // Reads the view's state by the name it was declared with, so renaming it there means changing
  // the string here.
  EXPECT_EQ(ui->state<bool>(ui->findKind("Welcome"), "showStrategies"), true);
}

// Both conditions must hold, and the width must be strictly greater: 900 by 900 stays at one
// column. A compact width stays at one column even when wider than high, and so does a size class
// that is not known.
TEST_F(HomeComponents, TwoColumnsOnlyForARegularWidthWiderThanHigh) {
  struct Case {
    std::optional<SizeClass> sizeClass;
    Size space;
    bool twoColumns;
  };
  for (auto c :
       {Case{SizeClass::regular, {1200, 800}, true}, Case{SizeClass::regular, {800, 1200}, false},
        Case{SizeClass::compact, {900, 400}, false}, Case{SizeClass::regular, {900, 900}, false},
        Case{std::nullopt, {1200, 800}, false}})
    EXPECT_EQ(HomeDashboardView::usesTwoColumns(c.sizeClass, c.space), c.twoColumns);
}

// On a wide screen the dashboard is a balanced split view whose column shown when collapsed is
// the dashboard's own state, bound to the split view: it starts at the sidebar, only the split
// view moves it, and it survives a switch to one column and back.
TEST_F(HomeComponents, TheSplitViewsCompactColumnIsTheDashboardsStateBoundToIt) {
  HomeDashboardView dashboard;
  auto work = profile("Work");
  dashboard.profiles = std::vector<BlockedProfiles::Ptr>{work, profile("Rest")};
  // Built with a runtime of its own because the test needs a regular size class and has to change
  // the window size while the same dashboard stays alive.
  platform::ui::Runtime wide(
      dashboard.view().environment(env::horizontalSizeClass,
                                   std::optional<SizeClass>(SizeClass::regular)),
      {1200, 800});
  // The shared objects are handed in before the first settle, so the views find them when they are
  // first built.
  wide.environmentObject(ThemeManager::shared());
  wide.environmentObject(StrategyManager::shared());
  wide.environmentObject(sheets);
  wide.environmentObject(AlertsManager::shared());
  platform::ui::Inspector inspect(wide);
  inspect.settle();
  // Looks the modifier up anew on each call, since settling may rebuild the tree and an earlier
  // result would show an old value.
  auto column = [&] {
    return inspect.findIdentifier("homeDashboard").modifier("preferredCompactColumn")["column"];
  };
  EXPECT_EQ(inspect.findIdentifier("homeDashboard").modifier("navigationSplitViewStyle")["style"],
            "balanced");
  EXPECT_EQ(column(), "sidebar");

  // Ends on "detail", which differs from the starting column. A dashboard that reset its state
  // later on would fall back to "sidebar" and be noticed.
  for (const char* chosen : {"detail", "sidebar", "detail"}) {
    inspect.findIdentifier("homeDashboard").send("preferredCompactColumn", chosen);
    inspect.settle();
    EXPECT_EQ(column(), chosen);
  }
  // A column the split view does not have leaves the choice as it was.
  inspect.findIdentifier("homeDashboard").send("preferredCompactColumn", "middle");
  inspect.settle();
  EXPECT_EQ(column(), "detail");

  // Nothing else moves it: a session starting, a switch to one column and back.
  StrategyManager::shared().activeSession = BlockedProfileSession::create("t", work, false);
  inspect.settle();
  EXPECT_EQ(column(), "detail");
  // Higher than wide, so the dashboard drops to one column although its size class is still
  // regular.
  wide.setWindowSize({800, 1200});
  inspect.settle();
  // Proves that the split view was really gone in between; otherwise the last check would say
  // nothing about the state surviving.
  ASSERT_FALSE(inspect.findIdentifier("homeDashboard").hasModifier("preferredCompactColumn"))
      << "one column has no split view";
  wide.setWindowSize({1200, 800});
  inspect.settle();
  EXPECT_EQ(column(), "detail");
}

// With no profiles the welcome card takes the place of the activity card and the launcher.
TEST_F(HomeComponents, TheDashboardWelcomesANewUserAndGuardsCreationWhileASessionRuns) {
  int guided = 0;
  HomeDashboardView dashboard;
  dashboard.onGuidedCreationTapped = [&] { ++guided; };
  show(dashboard.view());
  EXPECT_TRUE(ui->hasIdentifier("welcome"));
  EXPECT_FALSE(ui->hasIdentifier("activityCard"));
  EXPECT_FALSE(ui->hasIdentifier("homeLauncherStart"));
  ui->findLabel("Start guided profile setup").tap();
  EXPECT_EQ(guided, 1);

  auto running = profile("Work");
  StrategyManager::shared().activeSession = BlockedProfileSession::create("t", running, false);
  ui->settle();
  // The same tap as before, now with a session running. The entry is still there, but its callback
  // must not be reached, so the count stays at 1.
  ui->findLabel("Start guided profile setup").tap();
  EXPECT_EQ(guided, 1);
}

// Equality covers the lists only: callbacks cannot be compared, and a dashboard built anew with
// fresh lambdas should still count as the same.
TEST_F(HomeComponents, DashboardsAreEqualWhenTheirListsAreWhateverTheirCallbacks) {
  auto work = profile("Work"), rest = profile("Rest");
  auto session = BlockedProfileSession::create("t", work, false);
  // Takes its lists by value, so each dashboard has vectors of its own, while the session pointer
  // is shared. The sessions therefore never cause a difference in the cases below.
  auto make = [&](std::vector<BlockedProfiles::Ptr> profiles, std::string alertTitle) {
    HomeDashboardView dashboard;
    dashboard.profiles = std::move(profiles);
    dashboard.sessions = std::vector<BlockedProfileSession::Ptr>{session};
    // Only the title is replaced. Two alerts from the same source with other words must count as
    // different, or a changed text would not be seen as a change.
    HomeAlert alert = AlertsManager::screenTimeAccessAlert();
    alert.title = std::move(alertTitle);
    dashboard.alerts = {alert};
    return dashboard;
  };
  const HomeDashboardView shown = make({work, rest}, "Allow access");
  HomeDashboardView again = make({work, rest}, "Allow access");
  again.onSettingsTapped = [] {};
  again.onProfileInsightsTapped = [](const BlockedProfiles::Ptr&) {};
  struct Case {
    const char* what;
    HomeDashboardView other;
    bool equal;
  };
  const Case cases[] = {
      {"the same lists in new copies, other callbacks", again, true},
      {"the profiles in another order", make({rest, work}, "Allow access"), false},
      {"one profile fewer", make({work}, "Allow access"), false},
      {"an alert that says something else", make({work, rest}, "Access needed"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown == c.other, c.equal);
  }
  // Changes the number of alerts, which the cases above leave at one.
  HomeDashboardView noAlerts = make({work, rest}, "Allow access");
  noAlerts.alerts.clear();
  EXPECT_FALSE(shown == noAlerts);
}

TEST_F(HomeComponents, TheDayListShowsShortDurationsWithDividersBetweenRows) {
  auto a = profile("A"), b = profile("B"), c = profile("C");
  // Durations are cut, not rounded: 7140 seconds is 1 hour 59 minutes and shows as 1h, 3599 shows
  // as 59m, and 30 shows as 0m, so a very short session is still listed.
  show(ProfileActivityView{foundation::Clock::now(),
                           {{{}, a, 7140, 1}, {{}, b, 3599, 1}, {{}, c, 30, 1}},
                           InsightsViewMode::week,
                           nullptr}
           .view());
  EXPECT_EQ(ui->findAll([](const Node& n) { return n.kind == "Divider"; }).size(), 2u);
  EXPECT_TRUE(ui->hasText("1h"));
  EXPECT_TRUE(ui->hasText("59m"));
  EXPECT_TRUE(ui->hasText("0m"));
}

}  // namespace
}  // namespace murvi

namespace murvi {
namespace {

TEST_F(HomeComponents, TheWeeklyChartIsMadeAgainWhenTheProfilesChange) {
  platform::foundation::UserDefaults::standard().set(HabitChartTypes::kChartTypeKey,
                                                     std::string("Weekly View"));
  auto work = profile("Work"), gym = profile("Gym");
  show(BlockedSessionsHabitTracker{{}, {work}, nullptr}.view());
  // Node ids are compared, not contents: the id tells whether the chart is the same one or was
  // made anew. It is copied here because the next show replaces the tree.
  const auto before = ui->findKind("WeeklySessionChart").id();
  show(BlockedSessionsHabitTracker{{}, {work}, nullptr}.view());
  EXPECT_EQ(ui->findKind("WeeklySessionChart").id(), before) << "the same profiles keep the chart";
  show(BlockedSessionsHabitTracker{{}, {work, gym}, nullptr}.view());
  EXPECT_NE(ui->findKind("WeeklySessionChart").id(), before)
      << "an added profile makes a new chart";
}

// The charts' figures are worked out from the card's profiles: a profile added to the card
// brings its sessions into both charts.
TEST_F(HomeComponents, ChartsCountTheSessionsOfAProfileAddedToTheCard) {
  auto work = profile("Work"), gym = profile("Gym");
  // Places a finished session by its distance from the fixture's clock, Thursday at 10:00: 49
  // hours back is Tuesday at 09:00 and 25 hours back is Wednesday at 09:00.
  auto addSession = [](const BlockedProfiles::Ptr& p, double hoursAgo, double hours) {
    auto s = BlockedProfileSession::create("t", p, false);
    const Date start = foundation::Clock::now().addingTimeInterval(-hoursAgo * 3600);
    s->setStartTime(start);
    s->setEndTime(start.addingTimeInterval(hours * 3600));
    return s;
  };
  auto atWork = addSession(work, 49, 1);  // Tue 3, 09:00 to 10:00
  // Exists from the start but is not in the first card, whose figure must therefore leave it out.
  auto atGym = addSession(gym, 25, 2);    // Wed 4, 09:00 to 11:00
  for (const char* type : {"Weekly View", "Monthly View"}) {
    SCOPED_TRACE(type);
    platform::foundation::UserDefaults::standard().set(HabitChartTypes::kChartTypeKey,
                                                       std::string(type));
    // One card whose profiles change, as the home screen's does when a profile is added.
    auto shown = std::make_shared<BlockedSessionsHabitTracker>(
        BlockedSessionsHabitTracker{{atWork}, {work}, nullptr});
    // The host asks the shared card for its view on each build, so the card can be changed in
    // place. Calling show again would not test an update of a card that is already on screen.
    show(View("Host").withBuilder([shown](Context&) { return shown->view(); }));
    EXPECT_EQ(ui->findIdentifier("chartHeaderFigure").text(), "1h 0m");  // one session of 1 h
    *shown = BlockedSessionsHabitTracker{{atGym, atWork}, {work, gym}, nullptr};
    // Assigning through the pointer is a plain write the runtime knows nothing about; without this
    // call the old card would stay on screen.
    runtime->invalidate();
    ui->settle();
    // The figure is a mean and not a sum: (1 h + 2 h) / 2 is 1 h 30 m.
    EXPECT_EQ(ui->findIdentifier("chartHeaderFigure").text(), "1h 30m")
        << "two sessions of 1 h and 2 h";
  }
}

// Every frame carries what its reactions compare: a thousand profiles' ids would be 36 KB of it.
TEST_F(HomeComponents, TheActivityCardFollowsItsProfilesWithoutCarryingTheirIds) {
  auto work = profile("Work"), gym = profile("Gym");
  // Searches the arguments of the modifiers in the whole tree for gym's id as text. It is a
  // std::function because it calls itself, and it descends into attachments and presentations too,
  // where a reaction could otherwise hide. Identifiers and properties are not searched.
  std::function<bool(const Node&)> carriesId = [&](const Node& node) {
    for (const auto& m : node.modifiers)
      if (m.args.json().dump().find(id(gym)) != std::string::npos) return true;
    for (const auto* nodes : {&node.children, &node.attachments, &node.presentations})
      for (const auto& n : *nodes)
        if (carriesId(n)) return true;
    return false;
  };
  for (const char* type : {"4 Week Activity", "Weekly View", "Monthly View"}) {
    SCOPED_TRACE(type);
    platform::foundation::UserDefaults::standard().set(HabitChartTypes::kChartTypeKey,
                                                       std::string(type));
    show(BlockedSessionsHabitTracker{{}, {work, gym}, nullptr}.view());
    // Makes sure the card was drawn; an empty tree would pass the next check without proving
    // anything.
    ASSERT_TRUE(ui->hasIdentifier("activityCard"));
    EXPECT_FALSE(carriesId(runtime->tree()));
  }
}

TEST_F(HomeComponents, EachChartKeepsItsPickedDayWhileAnotherChartIsShown) {
  platform::foundation::UserDefaults::standard().set(HabitChartTypes::kChartTypeKey,
                                                     std::string("Weekly View"));
  auto work = profile("Work");
  // 49 hours before the fixture's Thursday at 10:00. The session makes this day have something to
  // list when it is picked.
  const Date tuesday9 = foundation::Clock::now().addingTimeInterval(-49 * 3600);  // Tue 3, 09:00
  auto s = BlockedProfileSession::create("t", work, false);
  s->setStartTime(tuesday9);
  s->setEndTime(tuesday9.addingTimeInterval(3600));
  show(BlockedSessionsHabitTracker{{s}, {work}, nullptr}.view());
  // Goes through the sheet as a user would, on the card that is already shown. Showing a new card
  // instead could lose the picks this test is about.
  auto chooseType = [&](const std::string& type) {
    ui->findIdentifier("activityManage").findLabel("Manage").tap();
    ui->settle();
    ui->findIdentifier("chartType." + type).tap();
    ui->findIdentifier("chartConfigurationDone").tap();
    ui->settle();
  };
  // Gives an empty text when no day is picked, because the header then has no day line to read.
  auto pickedDay = [&]() -> std::string {
    return ui->hasIdentifier("chartHeaderDay") ? ui->findIdentifier("chartHeaderDay").text() : "";
  };

  ui->findIdentifier("weeklySessionChart").select("Tue 3");
  ui->settle();
  ASSERT_EQ(pickedDay(), "Tuesday, Mar 3");
  EXPECT_TRUE(ui->hasIdentifier("profileActivityList"));
  chooseType("Monthly View");
  EXPECT_EQ(pickedDay(), "") << "the monthly grid has a pick of its own";
  ui->findIdentifier("monthDay3").tap();
  ui->settle();
  ASSERT_EQ(pickedDay(), "Tuesday, Mar 3");
  // Moves the monthly pick to another day than the weekly one. With both on the 3rd, the checks
  // below could not tell two separate picks from one shared pick.
  ui->findIdentifier("monthDay2").tap();
  ui->settle();
  ASSERT_EQ(pickedDay(), "Monday, Mar 2");

  chooseType("Weekly View");
  EXPECT_EQ(pickedDay(), "Tuesday, Mar 3");
  chooseType("Monthly View");
  EXPECT_EQ(pickedDay(), "Monday, Mar 2");

  // A second tap on the heatmap's chosen day clears every pick.
  chooseType("4 Week Activity");
  // The first tap chooses the 3rd and the second clears it. The other two charts are not on screen
  // meanwhile, so they are opened again afterwards to see that their picks are gone as well.
  ui->findIdentifier("heatmapDay.2026-03-03").tap();
  ui->findIdentifier("heatmapDay.2026-03-03").tap();
  ui->settle();
  chooseType("Weekly View");
  EXPECT_EQ(pickedDay(), "");
  chooseType("Monthly View");
  EXPECT_EQ(pickedDay(), "");
}

}  // namespace
}  // namespace murvi
