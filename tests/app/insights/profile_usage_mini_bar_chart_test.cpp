// The small weekly chart of a profile row: its bars, their scale and what it counts.
#include "app/insights/profile_usage_mini_bar_chart.h"

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/sqlite_database.h"
#include "tests/app/ui/component_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Clock;
using platform::foundation::Date;

struct MiniBarChartTest : ComponentFixture {
  platform::foundation::Calendar calendar = platform::foundation::Calendar::current();
};

TEST_F(MiniBarChartTest, EmptyWeekShowsSevenThinFaintBarsWithDayLetters) {
  auto bars = ProfileUsageMiniBarChart::bars({}, Clock::now(), calendar);
  ASSERT_EQ(bars.size(), 7u);
  std::string letters;
  for (const auto& b : bars) {
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.opacity, 0.14);
    letters += b.letter;
  }
  EXPECT_EQ(letters, "SMTWTFS");
}

// The letters are made once for a week and shared by every row: another locale or another
// week start draws its own.
TEST_F(MiniBarChartTest, DayLettersFollowTheCalendarsLocaleAndWeek) {
  auto letters = [](const platform::foundation::Calendar& c) {
    std::string out;
    for (const auto& b : ProfileUsageMiniBarChart::bars({}, Clock::now(), c)) out += b.letter;
    return out;
  };
  const platform::foundation::Calendar german(calendar.timeZone(),
                                              platform::foundation::Locale("de_DE"));
  EXPECT_EQ(letters(calendar), "SMTWTFS");
  // Weeks in Brazil also begin on Sunday: the same week, other letters.
  const platform::foundation::Calendar brazilian(calendar.timeZone(),
                                                 platform::foundation::Locale("pt_BR"));
  EXPECT_EQ(letters(german), "MDMDFSS");
  EXPECT_EQ(letters(brazilian), "DSTQQSS");
  EXPECT_EQ(letters(calendar), "SMTWTFS");
}

TEST_F(MiniBarChartTest, BarsScaleToTheLargestDayAndSplitAtMidnight) {
  // Sunday 23:00 to Monday 01:00, and two hours on Wednesday.
  auto bars = ProfileUsageMiniBarChart::bars(
      {{march(1, 23), march(2, 1)}, {march(4, 9), march(4, 11)}}, Clock::now(), calendar);
  EXPECT_EQ(bars[0].total, 3600);
  EXPECT_EQ(bars[1].total, 3600);
  EXPECT_DOUBLE_EQ(bars[3].height, 25);
  EXPECT_DOUBLE_EQ(bars[3].opacity, 1.0);
  EXPECT_DOUBLE_EQ(bars[0].height, 12.5);
  EXPECT_DOUBLE_EQ(bars[0].opacity, 0.36 + 0.64 * 0.5);
  EXPECT_EQ(bars[2].height, 3);

  // A largest day of a second or less is divided by 1; tiny days still get 5 points.
  auto tiny = ProfileUsageMiniBarChart::bars({{march(2, 9), march(2, 9).addingTimeInterval(0.5)}},
                                             Clock::now(), calendar);
  EXPECT_DOUBLE_EQ(tiny[1].height, 12.5);
  auto small =
      ProfileUsageMiniBarChart::bars({{march(2, 9), march(2, 9).addingTimeInterval(100)},
                                      {march(3, 9), march(3, 9).addingTimeInterval(10000)}},
                                     Clock::now(), calendar);
  EXPECT_DOUBLE_EQ(small[1].height, 5);
}

TEST_F(MiniBarChartTest, RunningSessionsAreNotCountedAndTheChartIsHiddenFromAccessibility) {
  BlockedProfiles::Parameters parameters;
  parameters.name = "Deep Work";
  parameters.blockingStrategyId = "NFCBlockingStrategy";
  auto p = BlockedProfiles::create(parameters);
  auto done = BlockedProfileSession::create("tag", p, false);
  done->setStartTime(march(3, 9));
  done->setEndTime(march(3, 10));
  auto running = BlockedProfileSession::create("tag", p, false);
  running->setStartTime(march(5, 8));
  EXPECT_EQ(
      ProfileUsageMiniBarChart::completedSessions(p, march(5, 12), Calendar::current()).size(), 1u);

  ThemeManager::shared().setSelectedColorName("Golden Hour");
  auto runtime = run(ProfileUsageMiniBarChart{p}.view().frame(120, 60));
  Inspector ui(*runtime);
  auto chart = ui.findKind("ProfileUsageMiniBarChart").children()[0];
  EXPECT_EQ(chart.modifier("accessibilityHidden")["on"], true);
  auto bars = chart.children()[0].children();
  ASSERT_EQ(bars.size(), 7u);
  EXPECT_EQ(bars[2].modifier("fill")["style"]["color"],
            colorJson(ThemeManager::colorNamed("Golden Hour")));
  EXPECT_EQ(bars[2].modifier("opacity")["value"], 1.0);
  EXPECT_EQ(bars[4].modifier("opacity")["value"], 0.14);  // Thursday's running session adds nothing
}

// A stored profile's week is kept between frames while the store stands still; every save, of
// this program or of another, and every unsaved change shows in the next frame.
TEST_F(MiniBarChartTest, AStoredProfilesWeekFollowsEveryChangeOfTheStore) {
  auto container = openModelContainer();
  auto& context = container->mainContext();
  auto p = test::addProfile(context, "Deep Work");
  auto add = [&p](int day, int from, int to) {
    auto session = BlockedProfileSession::create("tag", p, false);
    session->setStartTime(march(day, from));
    session->setEndTime(march(day, to));
  };
  add(3, 9, 10);  // Tuesday, an hour
  context.save();

  auto runtime = run(ProfileUsageMiniBarChart{p}.view().frame(120, 60));
  Inspector ui(*runtime);
  auto opacities = [&] {
    runtime->update();
    std::vector<double> out;
    for (const auto& bar :
         ui.findKind("ProfileUsageMiniBarChart").children()[0].children()[0].children())
      out.push_back(bar.modifier("opacity")["value"].get<double>());
    return out;
  };
  const double half = 0.36 + 0.64 * 0.5;
  EXPECT_EQ(opacities()[2], 1.0);
  EXPECT_EQ(opacities()[3], 0.14);

  add(4, 9, 11);  // Wednesday, two hours, unsaved
  EXPECT_EQ(opacities()[3], 1.0);
  EXPECT_EQ(opacities()[2], half);
  context.save();
  EXPECT_EQ(opacities()[3], 1.0);

  {
    // Another program ends Tuesday's session an hour later, through a connection of its own.
    platform::foundation::SqliteDatabase other(container->database().path());
    other.exec(
        "UPDATE \"BlockedProfileSession\" SET \"endTime\" = \"endTime\" + 3600 WHERE "
        "abs(\"startTime\" - " +
        std::to_string(march(3, 9).timeIntervalSinceReferenceDate) + ") < 1");
  }
  const auto after = opacities();
  EXPECT_EQ(after[2], 1.0);
  EXPECT_EQ(after[3], 1.0);
}

}  // namespace
}  // namespace murvi
