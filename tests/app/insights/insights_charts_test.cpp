// The weekly bar chart and the monthly grid: picking, clearing, the header and the cells.
#include <gtest/gtest.h>

#include "app/insights/monthly_session_chart.h"
#include "app/insights/weekly_session_chart.h"
#include "tests/app/insights/insights_screen_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Date;

// Records both ways the chart tells of a pick: the binding writes picked, and the callback appends
// to reported, so repeated or cleared picks can be counted.
struct WeeklySessionChartTest : testing::InsightsScreenFixture {
  std::optional<WeeklyDayAggregate> picked;
  std::vector<std::optional<Date>> reported;
  std::shared_ptr<WeeklyInsightsUtil> model;

  // Seeds one session of 90 minutes on Thursday, 5 March 2026, leaving the other six days of that
  // week empty.
  void showChart(bool withCallback = true) {
    auto profile = addProfile("Work");
    addSession(profile, at2026(3, 5, 8), at2026(3, 5, 9, 30));
    model = std::make_shared<WeeklyInsightsUtil>(std::vector<BlockedProfiles::Ptr>{profile});
    Binding<std::optional<WeeklyDayAggregate>> binding(
        [this] { return picked; },
        [this](const std::optional<WeeklyDayAggregate>& d) { picked = d; });
    std::function<void(std::optional<Date>)> callback;
    // Left empty when no callback is wanted, so the chart has to work without one.
    if (withCallback) callback = [this](std::optional<Date> d) { reported.push_back(d); };
    show(embed(WeeklySessionChart{model, binding, callback}));
  }
};

TEST_F(WeeklySessionChartTest, TappingABarPicksItsDayAndShowsItsTotal) {
  showChart();
  // The average equals the one session's 90 minutes; spread over seven days it would be about 13,
  // so empty days do not pull it down.
  EXPECT_EQ(ui->findIdentifier("chartHeaderFigure").text(), "1h 30m");  // the week's average
  EXPECT_TRUE(ui->hasText("Avg Focus Session"));

  ui->findIdentifier("weeklySessionChart").select("Thu 5");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->date, at2026(3, 5));
  // The callback receives the start of the day, 5 March at midnight, and not the session's 8:00.
  EXPECT_EQ(reported, (std::vector<std::optional<Date>>{at2026(3, 5)}));
  EXPECT_EQ(ui->findIdentifier("chartHeaderDay").text(), "Thursday, Mar 5");
  EXPECT_EQ(ui->findIdentifier("chartHeaderFigure").text(), "1h 30m");
  EXPECT_TRUE(ui->hasText("total"));
  EXPECT_EQ(runtime->haptics(), std::vector<HapticFeedback>{HapticFeedback::impactSoft});
  // A soft impact at intensity 0.7.
  EXPECT_EQ(runtime->hapticEvents(),
            (std::vector<HapticEvent>{HapticEvent{HapticFeedback::impactSoft, 0.7}}));

  // The picked bar is the lighter one, the theme colour at 0.7; the others keep the full colour.
  const Color theme = ThemeManager::shared().themeColor();
  // Turns a colour into the JSON that a mark's foregroundStyle modifier carries, so that bars can
  // be compared with it.
  auto styleOf = [](const Color& color) {
    const View shape = Rectangle().foreground(color);
    for (const auto& m : shape.modifiers())
      if (m.name == "foregroundStyle") return m.args.json();
    return Json();
  };
  const Json lighter = styleOf(theme.opacity(0.7));
  const Json full = styleOf(theme);
  // Were the two styles equal, the check of each bar below would pass whichever bar was picked.
  ASSERT_NE(lighter, full);
  auto bars = ui->findAll([](const Node& n) { return n.kind == "ChartMark"; });
  ASSERT_EQ(bars.size(), 7u);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    ASSERT_TRUE(bars[i].hasModifier("foregroundStyle")) << i;
    // The bars run from Sunday 1 to Saturday 7, so index 4 is Thursday 5.
    EXPECT_EQ(bars[i].modifier("foregroundStyle"), i == 4 ? lighter : full) << i;
  }

  // Tapping it again reports it again; there is no toggle.
  ui->findIdentifier("weeklySessionChart").select("Thu 5");
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(runtime->haptics().size(), 2u);
}

// A pick is dropped in two ways, by the reset control and by moving the model to another date.
// Both report an empty date through the callback, and the reset leaves the haptic count at the 1
// that the selection made.
TEST_F(WeeklySessionChartTest, ResetAndAnotherDateClearThePickWithoutHaptics) {
  showChart();
  ui->findIdentifier("weeklySessionChart").select("Mon 2");
  ui->findIdentifier("chartResetSelection").tap();
  EXPECT_FALSE(picked);
  EXPECT_EQ(reported.back(), std::nullopt);
  EXPECT_EQ(runtime->haptics().size(), 1u);
  EXPECT_TRUE(ui->hasText("Avg Focus Session"));

  ui->findIdentifier("weeklySessionChart").select("Tue 3");
  // 20 February lies outside the week of the picked Tuesday 3 March, so the pick would no longer
  // match a bar.
  model->selectedDate = at2026(2, 20);
  ui->settle();
  EXPECT_FALSE(picked);
  EXPECT_EQ(reported.back(), std::nullopt);
  EXPECT_EQ(ui->findAll([](const Node& n) { return n.kind == "ChartMark"; }).size(), 7u);
}

TEST_F(WeeklySessionChartTest, WorksThroughTheBindingAloneWithoutACallback) {
  showChart(false);
  ui->findIdentifier("weeklySessionChart").select("Sat 7");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->displayLabel, "Sat 7");
  EXPECT_EQ(runtime->haptics().size(), 1u);
}

struct MonthlySessionChartTest : testing::InsightsScreenFixture {
  std::optional<MonthlyDayAggregate> picked;
  std::shared_ptr<MonthlyInsightsUtil> model;

  // Replaces model on each call, so a test that changes the date later acts on the chart built
  // last. No callback is passed; picks arrive through the binding alone.
  MonthlySessionChart chartFor(Date date, const std::vector<BlockedProfiles::Ptr>& profiles = {}) {
    model = std::make_shared<MonthlyInsightsUtil>(profiles);
    model->selectedDate = date;
    Binding<std::optional<MonthlyDayAggregate>> binding(
        [this] { return picked; },
        [this](const std::optional<MonthlyDayAggregate>& d) { picked = d; });
    return MonthlySessionChart{model, binding, nullptr};
  }
};

// Blanks and days together must fill whole rows. November 2025 has 6 blanks, 30 days and 6 blanks,
// which is 42 cells or six rows; January 2026 has 4 blanks and 31 days, which is 35 cells or five
// rows.
TEST_F(MonthlySessionChartTest, RowsStartOnSundayAndAreFilledToSeven) {
  struct Case {
    int year, month;
    std::size_t rows, leading, trailing;
  };
  const Case cases[] = {
      {2026, 2, 4, 0, 0},   // 28 days from a Sunday: four full rows
      {2026, 3, 5, 0, 4},   // 31 days from a Sunday
      {2025, 11, 6, 6, 6},  // 30 days from a Saturday: six blanks first
      {2026, 1, 5, 4, 0},   // 31 days from a Thursday, ending on a Saturday: no row of blanks
  };
  for (const auto& c : cases) {
    auto rows = chartFor(at(c.year, c.month, 10)).weekRows();
    ASSERT_EQ(rows.size(), c.rows) << c.year << "-" << c.month;
    // A dayOfMonth of 0 marks a blank cell. Blanks are counted inwards from both ends, and the
    // bound of 7 keeps a row made only of blanks from being read past its end.
    std::size_t leading = 0, trailing = 0;
    while (leading < 7 && rows.front()[leading].dayOfMonth == 0) ++leading;
    while (trailing < 7 && rows.back()[6 - trailing].dayOfMonth == 0) ++trailing;
    EXPECT_EQ(leading, c.leading) << c.year << "-" << c.month;
    EXPECT_EQ(trailing, c.trailing) << c.year << "-" << c.month;
    for (const auto& row : rows) EXPECT_EQ(row.size(), 7u);
  }
}

// The cases sit on the edges of the steps: one second already leaves gray, 0.99 is still in the
// lowest step while 1 enters the next, and 4.99 keeps the 0.7 that 5 raises to 0.9.
TEST_F(MonthlySessionChartTest, CellsFillInStepsOfHours) {
  const Color theme = Color::purple();
  const std::pair<double, Color> cases[] = {
      {0, Color::gray().opacity(0.15)}, {1.0 / 3600, theme.opacity(0.3)},
      {0.99, theme.opacity(0.3)},       {1, theme.opacity(0.5)},
      {3, theme.opacity(0.7)},          {4.99, theme.opacity(0.7)},
      {5, theme.opacity(0.9)},          {12, theme.opacity(0.9)},
  };
  for (const auto& [hours, color] : cases)
    EXPECT_EQ(Json(MonthlySessionChart::cellColor(hours, theme)), Json(color)) << hours;
}

TEST_F(MonthlySessionChartTest, TappingADayPicksItAndAnotherMonthKeepsThePick) {
  auto profile = addProfile("Work");
  addSession(profile, at2026(3, 12, 8), at2026(3, 12, 11, 30));  // 3.5 hours
  show(embed(chartFor(at2026(3, 5), {profile})));
  // The 3.5 hours of day 12 fill its cell strongly enough for white text, while the empty day 11
  // keeps the primary colour.
  EXPECT_EQ(ui->findIdentifier("monthDay12")
                .findKind("Text")
                .modifier("foregroundStyle")["style"]["color"]["name"],
            "white");
  EXPECT_EQ(ui->findIdentifier("monthDay11")
                .findKind("Text")
                .modifier("foregroundStyle")["style"]["color"]["name"],
            "primary");

  ui->findIdentifier("monthDay12").tap();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->dayOfMonth, 12);
  EXPECT_EQ(ui->findIdentifier("chartHeaderDay").text(), "Thursday, Mar 12");
  EXPECT_EQ(ui->findIdentifier("chartHeaderFigure").text(), "3h 30m");
  EXPECT_EQ(runtime->haptics().size(), 1u);

  // Unlike the weekly chart, which drops its pick when the date moves, this one keeps 12 March in
  // the header while April is shown, until the reset.
  model->selectedDate = at2026(4, 5);
  ui->settle();
  ASSERT_TRUE(picked);
  EXPECT_EQ(ui->findIdentifier("chartHeaderDay").text(), "Thursday, Mar 12");
  ui->findIdentifier("chartResetSelection").tap();
  EXPECT_FALSE(picked);
  // Still the one haptic from the tap: neither the change of month nor the reset adds another.
  EXPECT_EQ(runtime->haptics().size(), 1u);
}

}  // namespace
}  // namespace murvi
