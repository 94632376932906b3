/*
 * Checks how a session's state becomes what the live activity shows, first as plain values and
 * then as rendered views. Every test starts from a bare running session, and the timed ones add
 * pauses, breaks and planned ends as offsets in seconds from its start. The view tests render
 * through a runtime and read texts or node kinds back with an inspector, while a clock frozen 30
 * minutes after the start makes the countdowns exact.
 */
#include <gtest/gtest.h>

#include "app/ui/theme_manager.h"
#include "extensions/widget/controls/live_activity_state_values.h"
#include "extensions/widget/controls/murvi_live_activity_views.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"
#include "platform/widgets/widget_snapshot.h"

namespace murvi {
namespace {

namespace ui = platform::ui;
using platform::foundation::Date;
using State = MurviWidgetAttributes::ContentState;
using Values = LiveActivityStateValues;

const Date kStart(800000000);

State running() {
  State s;
  s.startTime = kStart;
  return s;
}

TEST(LiveActivityValuesTest, PauseWinsOverBreakWhichWinsOverTheRunningSession) {
  // Both flags and both start times are set, so an expected start of 600 rather than 300 shows
  // that the pause is the one chosen. The planned end at 900 serves either of them.
  State paused = running();
  paused.isPauseActive = true;
  paused.pauseStartTime = kStart.addingTimeInterval(600);
  paused.isBreakActive = true;
  paused.breakStartTime = kStart.addingTimeInterval(300);
  paused.expectedEndTime = kStart.addingTimeInterval(900);
  // Clearing only the flag leaves pauseStartTime in place, so a start of 300 also shows that the
  // flag decides, not a leftover time.
  State onBreak = paused;
  onBreak.isPauseActive = false;
  // A pause flag without a start time gives no interval, and the timer falls back to the session:
  // its start moves on by the 120 used seconds and its end stays at 900.
  State pausedWithoutStart = running();
  pausedWithoutStart.isPauseActive = true;
  pausedWithoutStart.expectedEndTime = kStart.addingTimeInterval(900);
  pausedWithoutStart.usedBreakDurationInSeconds = 120;
  // No flag is set and no used break time is recorded, so the finished break itself is deducted:
  // 660 - 60 = 600 seconds, which puts the timer's start at 600.
  State openEnded = running();
  openEnded.breakStartTime = kStart.addingTimeInterval(60);
  openEnded.breakEndTime = kStart.addingTimeInterval(660);
  // A negative used time is treated as none, so the timer starts at kStart and not five seconds
  // before it.
  State negative = running();
  negative.usedBreakDurationInSeconds = -5;
  // Recorded time replaces the 600-second span of the break and is not added to it: the start
  // moves by 900, not by 1500.
  State recorded = openEnded;
  recorded.usedBreakDurationInSeconds = 900;

  Date now = kStart.addingTimeInterval(700);
  struct Case {
    State state;
    SessionTimer timer;
    std::optional<SessionTimer::Range> interval;
  };
  for (const auto& c : std::vector<Case>{
           {paused,
            {kStart.addingTimeInterval(600), kStart.addingTimeInterval(900)},
            SessionTimer::Range{kStart.addingTimeInterval(600), kStart.addingTimeInterval(900)}},
           {onBreak,
            {kStart.addingTimeInterval(300), kStart.addingTimeInterval(900)},
            SessionTimer::Range{kStart.addingTimeInterval(300), kStart.addingTimeInterval(900)}},
           {pausedWithoutStart,
            {kStart.addingTimeInterval(120), kStart.addingTimeInterval(900)},
            std::nullopt},
           {openEnded, {kStart.addingTimeInterval(600), std::nullopt}, std::nullopt},
           {recorded, {kStart.addingTimeInterval(900), std::nullopt}, std::nullopt},
           {negative, {kStart, std::nullopt}, std::nullopt},
       }) {
    EXPECT_EQ(Values::sessionTimer(c.state), c.timer);
    EXPECT_EQ(Values::pauseOrBreakInterval(c.state, now), c.interval);
  }
  // A break whose planned end has come has no interval; its timer still starts at the break.
  EXPECT_EQ(Values::pauseOrBreakInterval(onBreak, kStart.addingTimeInterval(900)), std::nullopt);
  EXPECT_EQ(Values::sessionTimer(onBreak).startTime, kStart.addingTimeInterval(300));
}

TEST(LiveActivityValuesTest, LogoAndThemeMatchNamesExactly) {
  State s = running();
  struct Case {
    std::optional<std::string> icon;
    const char* logo;
  };
  for (const auto& c : std::vector<Case>{{std::nullopt, "MurviStickerLogo"},
                                         {"murvi-icon-cat", "LiveActivityAppIconCat"},
                                         {"murvi-icon-original", "LiveActivityAppIconOriginal"},
                                         {"Murvi-Icon-Cat", "MurviStickerLogo"},
                                         {"cat", "MurviStickerLogo"}}) {
    s.appIconName = c.icon;
    EXPECT_EQ(Values::logoImageName(s), c.logo);
  }
  auto first = ThemeManager::availableColors().front().color;
  auto second = ThemeManager::availableColors()[1];
  EXPECT_EQ(ThemeManager::colorNamed(std::nullopt), first);
  EXPECT_EQ(ThemeManager::colorNamed(std::string("")), first);
  EXPECT_EQ(ThemeManager::colorNamed(second.name), second.color);
  // This needs a second colour name with at least one lower-case letter; otherwise upper would
  // equal the stored name and match it.
  std::string upper = second.name;
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(ch));
  EXPECT_EQ(ThemeManager::colorNamed(upper), first);
}

class LiveActivityViewTest : public ::testing::Test {
 protected:
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{kStart.addingTimeInterval(1800)};
  MurviWidgetAttributes attributes{"Deep work", "Stay with it."};

  std::vector<std::string> texts(const ui::View& view, bool fullscreen = false) {
    ui::Runtime runtime(view, {360, 200});
    // The flag is set after the runtime has been built from the view, so the runtime is
    // invalidated before the inspector reads the tree.
    runtime.environment().set(platform::widgets::isActivityFullscreen, fullscreen);
    runtime.invalidate();
    ui::Inspector inspector(runtime);
    std::vector<std::string> out;
    for (const auto& n :
         inspector.root().findAll([](const ui::Node& n) { return n.kind == "Text"; })) {
      out.push_back(n.text());
    }
    return out;
  }
};

TEST_F(LiveActivityViewTest, LockScreenShowsTheTimerOrThePauseOrBreakBlock) {
  State s = running();
  s.usedBreakDurationInSeconds = 600;  // 30 minutes in, 10 of them on a break
  EXPECT_EQ(texts(MurviLiveActivityContentView{attributes, s}.view()),
            (std::vector<std::string>{"Murvi", "Deep work", "Stay with it.", "20:00"}));
  // Pause and break are both active from here, and the pause label wins. With no planned end, no
  // time text follows it.
  s.isPauseActive = true;
  s.pauseStartTime = kStart.addingTimeInterval(1800);
  s.isBreakActive = true;
  s.breakStartTime = kStart.addingTimeInterval(1700);
  EXPECT_EQ(texts(MurviLiveActivityContentView{attributes, s}.view()),
            (std::vector<std::string>{"Murvi", "Deep work", "Stay with it.", "Paused"}));
  // 2100 - 1800 leaves 300 seconds, shown as 5:00.
  s.expectedEndTime = kStart.addingTimeInterval(2100);
  EXPECT_EQ(texts(MurviLiveActivityContentView{attributes, s}.view()),
            (std::vector<std::string>{"Murvi", "Deep work", "Stay with it.", "Paused", "5:00"}));
}

TEST_F(LiveActivityViewTest, StandByTakesOverFullScreenWithItsEndLine) {
  State s = running();
  s.expectedEndTime = kStart.addingTimeInterval(1800 + 45 * 60);
  auto shown = texts(MurviLiveActivityContentView{attributes, s}.view(), true);
  // Stops the test before the indexes below could run past the list. The fourth text is counted
  // but not compared.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], "45:00");
  // Only the prefix is compared, as this fixture pins neither a locale nor a time zone for the
  // time that follows.
  EXPECT_EQ(shown[1].rfind("Ends at ", 0), 0u);
  EXPECT_EQ(shown[2], "Deep work");
  // Without a planned end the break shows its label alone, with no countdown and no end line. The
  // StandBy view is built directly here, so the fullscreen flag stays false.
  s.expectedEndTime.reset();
  s.isBreakActive = true;
  s.breakStartTime = kStart.addingTimeInterval(1700);
  EXPECT_EQ(texts(MurviStandByActivityView{"Deep work", "Stay with it.", s}.view()),
            (std::vector<std::string>{"On a Break", "Deep work", "Stay with it."}));
}

TEST_F(LiveActivityViewTest, IslandShowsARingOnlyWhileThePauseOrBreakEndIsAhead) {
  MurviWidgetLiveActivity widget;
  State s = running();
  s.isPauseActive = true;
  s.pauseStartTime = kStart.addingTimeInterval(1700);
  s.expectedEndTime = kStart.addingTimeInterval(2100);
  auto kinds = [](const ui::View& v) {
    ui::Runtime runtime(v, {40, 40});
    ui::Inspector inspector(runtime);
    std::vector<std::string> out;
    for (const auto& n : inspector.root().findAll(
             [](const ui::Node& n) { return n.kind == "ProgressView" || n.kind == "Image"; })) {
      out.push_back(n.kind());
    }
    return out;
  };
  // The pause ends at 2100, 300 seconds after the frozen time, so the leading view has a ring
  // beside its image. The trailing view has the image alone in the same state.
  EXPECT_EQ(kinds(widget.compactLeading(s)), (std::vector<std::string>{"ProgressView", "Image"}));
  EXPECT_EQ(kinds(widget.compactTrailing(s)), std::vector<std::string>{"Image"});
  s.isPauseActive = false;
  s.isBreakActive = true;
  s.breakStartTime = kStart.addingTimeInterval(1000);
  s.expectedEndTime = kStart.addingTimeInterval(1800);  // its planned end is now
  // An end equal to the current time already counts as reached, so the ring is gone although the
  // break flag is still set.
  EXPECT_EQ(kinds(widget.minimal(s)), std::vector<std::string>{"Image"});
}

}  // namespace
}  // namespace murvi
