// The timer and pause sheets: limits, steps, snapping after a drag, texts, haptics and the
// values they hand back.
#include "app/unlock/pause_duration_view.h"
#include "app/unlock/timer_duration_view.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Fractions are cut off, not rounded, so 59.9 reads "59m" and not "1h". A zero part is left out:
// 60 is "1h", while 1435 is 23 * 60 + 55 and shows both parts.
TEST(TimerDurationText, ReadsMinutesHoursAndBoth) {
  const std::pair<double, const char*> cases[] = {{5, "5m"},    {45, "45m"},    {59.9, "59m"},
                                                  {60, "1h"},   {90, "1h 30m"}, {1435, "23h 55m"},
                                                  {1440, "24h"}};
  for (auto [minutes, text] : cases)
    EXPECT_EQ(TimerDurationView::formattedDuration(minutes), text) << minutes;
}

// Draws the timer sheet and records what it hands back. Reports add up over the whole test,
// including across several show() calls, so later checks read the last one.
struct TimerSheetTest : UnlockFixture {
  std::vector<StrategyTimerData> reports;
  int dismissals = 0;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Dismissing is replaced by a counter, so the sheet stays drawn after saving and can be used
  // again in the same test.
  void show(double minutes, bool hide = false, std::string name = "Deep Work") {
    TimerDurationView sheet{
        .profileName = name,
        .actionTitle = "Save Settings",
        .onDurationSelected = [this](const StrategyTimerData& d) { reports.push_back(d); },
        .durationMinutes = minutes,
        .hideStopButton = hide};
    runtime = run(sheet.view().environment(env::dismiss, DismissAction([this] { ++dismissals; })));
    ui = std::make_unique<Inspector>(*runtime);
  }
  std::string shown() { return ui->findIdentifier("durationText").text(); }
  // Finds the button by the title given in show(); the two strings have to match.
  void save() { ui->findText("Save Settings").tap(); }
};

TEST_F(TimerSheetTest, ReportsTheChosenLengthAndSwitchThenCloses) {
  show(60);
  EXPECT_TRUE(ui->hasText("Timer Settings"));
  EXPECT_TRUE(ui->hasText("Select how long you want Deep Work to last."));
  EXPECT_TRUE(ui->hasText("15m"));
  EXPECT_TRUE(ui->hasText("24h"));
  save();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].durationInMinutes, 60);
  EXPECT_FALSE(reports[0].hideStopButton);
  // One save gives one report and one dismissal.
  EXPECT_EQ(dismissals, 1);

  ui->findIdentifier("hideStopButton").setOn(true);
  EXPECT_EQ(reports.size(), 1u);  // the switch alone reports nothing
  // The second save sends the unchanged length together with the new switch value, so the report
  // carries the sheet's whole state.
  save();
  EXPECT_EQ(reports.back().durationInMinutes, 60);
  EXPECT_TRUE(reports.back().hideStopButton);
}

TEST_F(TimerSheetTest, ButtonsStepWithinTheLimits) {
  show(15);
  auto minus = ui->findIdentifier("durationMinus");
  EXPECT_TRUE(minus.isDisabled());
  // At the lower limit the minus button is disabled, shrunk to 0.9 and drawn in gray.
  EXPECT_EQ(minus.modifier("scaleEffect")["x"], 0.9);
  EXPECT_EQ(ui->findIdentifier("durationMinus")
                .findKind("Image")
                .modifier("foregroundStyle")["style"]["color"],
            Json(Color::gray()));
  ui->findIdentifier("durationPlus").tap();
  EXPECT_EQ(shown(), "20m");
  EXPECT_FALSE(ui->findIdentifier("durationMinus").isDisabled());

  // A full step would give 1440, but the plus button stops at 1439, one minute below the value the
  // slider can reach.
  show(1435);
  ui->findIdentifier("durationPlus").tap();
  EXPECT_EQ(shown(), "23h 59m");
  EXPECT_TRUE(ui->findIdentifier("durationPlus").isDisabled());
  save();
  EXPECT_EQ(reports.back().durationInMinutes, 1439);
}

TEST_F(TimerSheetTest, ADragSnapsToANearPointWhenReleased) {
  // The cases show points at 15, 30, 60, 90, 120 and 1440. A release 10 minutes away still snaps,
  // as 70 goes to 60 and 100 to 90; one 15 minutes away does not, so 75 and 105 stay.
  const std::pair<double, std::int64_t> cases[] = {{20, 15},   {25, 30},   {70, 60},
                                                   {75, 75},   {80, 90},   {100, 90},
                                                   {105, 105}, {110, 120}, {1439, 1440}};
  // Every case starts from a fresh sheet at 60. The checks after the loop use the sheet left by
  // the last case, so 1439 has to stay at the end.
  for (auto [released, expected] : cases) {
    SCOPED_TRACE(released);
    show(60);
    ui->findIdentifier("durationSlider").slide(released);
    save();
    EXPECT_EQ(reports.back().durationInMinutes, expected);
  }
  // At 1440 the plus button is off and minus goes to 1435.
  EXPECT_EQ(shown(), "24h");
  EXPECT_TRUE(ui->findIdentifier("durationPlus").isDisabled());
  ui->findIdentifier("durationMinus").tap();
  EXPECT_EQ(shown(), "23h 55m");
}

// Arrow keys step the slider while it keeps the focus: every step stays where it lands, the
// ones next to a snap point too; the snap waits for the focus to leave.
TEST_F(TimerSheetTest, KeyStepsPassEverySnapPointAndSnapWhenTheFocusLeaves) {
  show(15);
  auto slider = ui->findIdentifier("durationSlider");
  // Reads the slider's value from the tree on each call, so it shows what was drawn after the
  // latest move.
  auto thumb = [&] { return slider.findKind("Slider").props()["value"].get<double>(); };
  slider.holdSlider();
  // The way up crosses the snap points and the loop below crosses them again going down. The
  // values are whole numbers, which a double holds exactly, so they can be compared without a
  // tolerance.
  for (double minutes = 20; minutes <= 730; minutes += 5) {
    slider.moveSlider(minutes);
    ASSERT_EQ(thumb(), minutes);
  }
  for (double minutes = 725; minutes >= 15; minutes -= 5) {
    slider.moveSlider(minutes);
    ASSERT_EQ(thumb(), minutes);
  }
  // From 90: 95, 100 and 105 read as such. Left at 105, as far from 90 as from 120, it stays;
  // stepped back to 100 and left, it snaps to 90.
  slider.moveSlider(90);
  const std::pair<double, const char*> steps[] = {{95, "1h 35m"}, {100, "1h 40m"}, {105, "1h 45m"}};
  for (auto [minutes, text] : steps) {
    slider.moveSlider(minutes);
    EXPECT_EQ(shown(), text) << minutes;
  }
  slider.releaseSlider();
  EXPECT_EQ(shown(), "1h 45m");
  // The release ended the previous hold, so a new one is needed before the slider can be stepped
  // again.
  slider.holdSlider();
  slider.moveSlider(100);
  EXPECT_EQ(shown(), "1h 40m");
  slider.releaseSlider();
  // At 100 the nearest point is 90, 10 minutes away, while 120 is 20 away.
  EXPECT_EQ(shown(), "1h 30m");
  save();
  EXPECT_EQ(reports.back().durationInMinutes, 90);
}

// A drag's moves reach the text and the selection haptic as the thumb goes; the release snaps.
TEST_F(TimerSheetTest, ADragIsFollowedAsItMovesAndSnapsOnlyWhenReleased) {
  show(60);
  auto slider = ui->findIdentifier("durationSlider");
  // Counts the selection haptics logged by this runtime so far. The count only grows, so the
  // checks compare it with a running total.
  auto selections = [&] {
    auto haptics = runtime->haptics();
    return std::count(haptics.begin(), haptics.end(), HapticFeedback::selection);
  };
  slider.holdSlider();
  const std::pair<double, const char*> moves[] = {
      {65, "1h 5m"}, {80, "1h 20m"}, {95, "1h 35m"}, {100, "1h 40m"}};
  int changes = 0;
  for (auto [minutes, text] : moves) {
    slider.moveSlider(minutes);
    EXPECT_EQ(shown(), text) << minutes;
    // The expected total rises by one per move, from 1 to 4, so each move plays exactly one
    // haptic.
    EXPECT_EQ(selections(), ++changes) << minutes;
  }
  slider.moveSlider(100);  // no change, no haptic
  EXPECT_EQ(selections(), changes);
  slider.releaseSlider();
  EXPECT_EQ(shown(), "1h 30m");
  // The snap from 100 back to 90 is itself a change of value and plays the fifth haptic.
  EXPECT_EQ(selections(), changes + 1);
}

TEST_F(TimerSheetTest, EveryChangePlaysTheSoftImpactAndTheSelectionHaptic) {
  show(60);
  // One tap takes 60 to 65, a single change, yet the soft impact is counted twice and the
  // selection once.
  ui->findIdentifier("durationPlus").tap();
  auto haptics = runtime->haptics();
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticFeedback::impactSoft),
            2);  // both buttons watch
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticFeedback::selection), 1);
  // The buttons' impact is soft, at intensity 0.5.
  const HapticEvent soft{HapticFeedback::impactSoft, 0.5};
  // These events carry the intensity as well as the kind, so an impact of another strength would
  // not be counted.
  const auto& events = runtime->hapticEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), soft), 2);
  EXPECT_EQ(ui->findIdentifier("durationText").modifier("animation")["animation"]["response"], 0.3);
}

// The pause sheet hands back plain whole minutes instead of a data object, and its dismiss action
// is left alone here.
struct PauseSheetTest : UnlockFixture {
  std::vector<std::int64_t> reports;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Without a description the sheet falls back to its default line, which names the profile.
  void show(double minutes, std::optional<std::string> description = std::nullopt) {
    PauseDurationView sheet{.profileName = "Deep Work",
                            .title = "Pause Duration",
                            .description = description,
                            .actionTitle = "Start Blocking",
                            .onDurationSelected = [this](std::int64_t m) { reports.push_back(m); },
                            .durationMinutes = minutes};
    runtime = run(sheet.view());
    ui = std::make_unique<Inspector>(*runtime);
  }
  std::string shown() { return ui->findIdentifier("durationText").text(); }
};

TEST_F(PauseSheetTest, StepsSnapsAndReportsWholeMinutes) {
  show(15);
  EXPECT_TRUE(ui->hasText("Select how long you want to allow access when pausing Deep Work."));
  EXPECT_TRUE(ui->hasText("access duration"));
  EXPECT_TRUE(ui->hasText("5m"));
  EXPECT_TRUE(ui->hasText("1h"));
  EXPECT_FALSE(ui->hasText("Disable Stop Button"));
  ui->findText("Start Blocking").tap();
  EXPECT_EQ(reports, std::vector<std::int64_t>{15});

  // Here the plus button reaches the upper limit itself: 55 + 5 = 60, shown as "1h". The timer's
  // button stops one minute short of its own.
  show(55);
  ui->findIdentifier("durationPlus").tap();
  EXPECT_EQ(shown(), "1h");
  EXPECT_TRUE(ui->findIdentifier("durationPlus").isDisabled());
  ui->findIdentifier("durationMinus").tap();
  EXPECT_EQ(shown(), "55m");

  show(5);
  EXPECT_TRUE(ui->findIdentifier("durationMinus").isDisabled());

  show(15);
  // The value 25 lies 5 minutes from both neighbours, a distance at which the timer sheet would
  // snap, so the two sheets do not share a threshold.
  ui->findIdentifier("durationSlider").slide(25);
  EXPECT_EQ(shown(), "25m");  // 20 and 30 are both beyond the threshold
}

// A start of 90 is above the limit of 60 but is neither clamped nor rejected. Plus is off, and
// minus takes an ordinary step to 85, still above the limit, instead of jumping to 60.
TEST_F(PauseSheetTest, AStartOutsideTheRangeShowsUntilChanged) {
  show(90);
  EXPECT_EQ(shown(), "1h 30m");
  EXPECT_TRUE(ui->findIdentifier("durationPlus").isDisabled());
  ui->findIdentifier("durationMinus").tap();
  EXPECT_EQ(shown(), "1h 25m");
}

TEST_F(PauseSheetTest, ACallersDescriptionReplacesTheDefaultLine) {
  show(15, "Breathe.");
  EXPECT_TRUE(ui->hasText("Breathe."));
  // The default line must be gone; the caller's text takes its place and is not added to it.
  EXPECT_FALSE(ui->hasText("Select how long you want to allow access when pausing Deep Work."));
}

}  // namespace
}  // namespace murvi
