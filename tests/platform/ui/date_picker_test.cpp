// Date pickers: the range they offer, the parts a pick changes, the graphical month, and how
// each style is drawn.
#include <gtest/gtest.h>

#include "platform/foundation/time_zone.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using platform::foundation::Date;

// Times in New York, March 2026 (EST, UTC-5 until the 8th; EDT, UTC-4 from then).
Date est(int day, int hour, int minute = 0) {
  // The base is midnight UTC on 1 March. Adding 5 turns a New York hour into UTC, so est(5, 10) is
  // 5 March 15:00 UTC. Days are simply multiplied out and may run past 31: day 34 is 3 April.
  return Date::fromTimeIntervalSince1970(1772323200 + (day - 1) * 86400.0 + (hour + 5) * 3600.0 +
                                         minute * 60.0);
}
// New York is one hour closer to UTC in summer time, so the same wall time comes 3600 seconds
// earlier: edt(12, 10) is 14:00 UTC, where est(12, 10) would be 15:00. The caller has to choose
// the right one for the day.
Date edt(int day, int hour, int minute = 0) {
  return Date(est(day, hour, minute).timeIntervalSinceReferenceDate - 3600);
}

// Built again at every evaluation, as a screen's body builds its picker.
View live(std::function<View()> make) {
  return View("Group").withBuilder([make](Context&) { return make(); });
}

// Fixes the time zone, so that the days and hours expected here do not depend on the machine. The
// selection starts at 5 March 10:00 and sits in a shared box that the tests read directly.
struct DatePickerTest : UiFixture {
  platform::foundation::ScopedTimeZone zone{"America/New_York"};
  std::shared_ptr<Date> picked = std::make_shared<Date>(est(5, 10));
  Binding<Date> selection() {
    // The closures hold a copy of the shared_ptr and not the fixture, so the binding keeps the
    // date alive by itself.
    auto box = picked;
    return Binding<Date>([box] { return *box; }, [box](const Date& d) { *box = d; });
  }
};

TEST_F(DatePickerTest, TheGraphicalMonthOffersOnlyTheDaysOfTheRangeAndKeepsTheTimeOfDay) {
  Runtime runtime(live([&] {
    return DatePicker("Day", selection(), DateRange{est(2, 0), edt(20, 23, 59)},
                      DatePickerComponents::date)
        .datePickerStyle("graphical");
  }));
  Inspector ui(runtime);
  auto month = ui.findKind("DatePickerMonth");
  EXPECT_EQ(month.props()["title"], "March 2026");
  EXPECT_EQ(month.props()["leadingBlanks"], 0);  // 1 March 2026 is a Sunday
  // The days are indexed from 0, so index 0 is the 1st and index 19 the 20th. The range runs from
  // the 2nd to the 20th, and the checks sit on both sides of each end.
  EXPECT_FALSE(month.props()["days"][0]["enabled"]);
  EXPECT_TRUE(month.props()["days"][1]["enabled"]);
  EXPECT_TRUE(month.props()["days"][19]["enabled"]);
  EXPECT_FALSE(month.props()["days"][20]["enabled"]);
  // The range lies wholly within March, so neither neighbouring month has a day to offer.
  EXPECT_FALSE(month.props()["canShowPrevious"]);
  EXPECT_FALSE(month.props()["canShowNext"]);

  EXPECT_THROW(month.pickDay(21), InspectorError);
  EXPECT_EQ(*picked, est(5, 10));
  // The old pick, 10:00 in winter time, is 15:00 UTC; the new one, 10:00 in summer time, is 14:00
  // UTC. Adding seven times 86400 seconds would give 11:00 instead.
  month.pickDay(12);
  EXPECT_EQ(*picked, edt(12, 10));  // the same wall time across the clock change
  EXPECT_TRUE(ui.findKind("DatePickerMonth").props()["days"][11]["selected"]);
  EXPECT_EQ(ui.findKind("DatePicker").props()["dateText"], "Mar 12, 2026");
}

// A whole date outside the range is moved to the end itself, time included: 1 March 12:00 becomes
// 2 March 9:00, and 25 March becomes 6 March 18:00. This differs from pickDay, which throws for a
// day that is not offered.
TEST_F(DatePickerTest, APickOutsideTheRangeMovesToItsNearestEnd) {
  Runtime runtime(live([&] {
    return DatePicker("When", selection(), DateRange{est(2, 9), est(6, 18)});
  }));
  Inspector ui(runtime);
  ui.findKind("DatePicker").pickDate(est(1, 12));
  EXPECT_EQ(*picked, est(2, 9));
  ui.findKind("DatePicker").pickDate(edt(25, 12));
  EXPECT_EQ(*picked, est(6, 18));
  ui.findKind("DatePicker").pickDate(est(4, 7, 30));
  EXPECT_EQ(*picked, est(4, 7, 30));
}

TEST_F(DatePickerTest, EachInputChangesOnlyThePartsItNames) {
  struct Case {
    const char* action;
    Json value;
    Date expected;
  };
  // Each expected date is 5 March 10:00 with the named parts replaced. Day 31 falls after the
  // clock change, so it is written with edt and still reads 10:00.
  const Case cases[] = {
      {"text", "14:30", est(5, 14, 30)},   // the time field keeps the day
      {"text", "2026-03-03", est(3, 10)},  // the date field keeps the time
      {"select", Json{{"day", 7}, {"hour", 8}}, est(7, 8)},
      {"setMinute", 45, est(5, 10, 45)},
      {"setDay", 31, edt(31, 10)},
      {"text", "not a date", est(5, 10)},  // what no field sends changes nothing
  };
  // The date is reset and a new runtime built for each case, so no case starts from the pick of
  // the one before.
  for (const auto& c : cases) {
    *picked = est(5, 10);
    Runtime runtime(live([&] { return DatePicker("When", selection()); }));
    Inspector ui(runtime);
    ui.findKind("DatePicker").send(c.action, c.value);
    EXPECT_EQ(*picked, c.expected) << c.action << " " << c.value.dump();
  }
  // A day past the end of the new month becomes its last day.
  *picked = Date::fromTimeIntervalSince1970(1769817600 + 15 * 3600);  // 31 January 2026 10:00 EST
  Runtime runtime(live([&] { return DatePicker("When", selection()).datePickerStyle("wheel"); }));
  Inspector ui(runtime);
  // The starting day is the 31st, and February 2026 has 28 days, so the day is cut back instead of
  // spilling over into March.
  ui.findKind("DatePicker").send("setMonth", 2);
  EXPECT_EQ(ui.findKind("DatePicker").props()["dateText"], "Feb 28, 2026");
}

TEST_F(DatePickerTest, TheMonthPagesAndFollowsTheSelectionAgainAfterAPick) {
  Runtime runtime(live([&] {
    // With no upper end, paging forwards is open, while paging back stops at March.
    return DatePicker("Day", selection(), DateRange{est(1, 0), std::nullopt},
                      DatePickerComponents::date)
        .datePickerStyle("graphical");
  }));
  Inspector ui(runtime);
  ui.findKind("DatePicker").showMonth(1);
  EXPECT_EQ(ui.findKind("DatePickerMonth").props()["title"], "April 2026");
  EXPECT_EQ(*picked, est(5, 10));  // paging picks nothing
  ui.findKind("DatePicker").showMonth(-1);
  EXPECT_FALSE(ui.findKind("DatePickerMonth").props()["canShowPrevious"]);
  ui.findKind("DatePicker").showMonth(-1);  // refused: the range starts in March
  EXPECT_EQ(ui.findKind("DatePickerMonth").props()["title"], "March 2026");
  ui.findKind("DatePicker").showMonth(1);
  // The number is a day of the month on display, not of the month of the selection. April is
  // showing, so 3 means 3 April.
  ui.findKind("DatePicker").pickDay(3);
  EXPECT_EQ(*picked, edt(34, 10));  // 3 April
  // A date picked in another month brings that month into view, although April was the one last
  // paged to.
  ui.findKind("DatePicker").pickDate(est(5, 10));
  EXPECT_EQ(ui.findKind("DatePickerMonth").props()["title"], "March 2026");
}

TEST_F(DatePickerTest, EachStyleIsDrawnWithItsOwnInputs) {
  struct Case {
    const char* style;
    std::vector<std::string> drawn;
  };
  // The strings are fragments of the markup, all worked out from 5 March 10:00 and a range
  // starting on 2 March. Hence the min attribute, the disabled button for the previous month, the
  // disabled 1st, and 10 as the selected option of the wheel.
  const Case cases[] = {
      {"compact",
       {"type=\"date\" value=\"2026-03-05\" min=\"2026-03-02\"", "type=\"time\" value=\"10:00\"",
        "data-action=\"text\""}},
      {"graphical",
       {"March 2026", "data-action=\"showMonth\" data-value=\"-1\" disabled",
        "class=\"dp-day selected\"", "data-value=\"1\" disabled>1</button>"}},
      {"wheel",
       {"data-action=\"setMonth\"", "data-action=\"setMinute\"",
        "<option value=\"10\" selected>10</option>"}},
  };
  for (const auto& c : cases) {
    Runtime runtime(live([&] {
      return DatePicker("When", selection(), DateRange{est(2, 0), std::nullopt})
          .datePickerStyle(c.style);
    }));
    std::string html = HtmlRenderer().render(runtime.tree());
    for (const auto& part : c.drawn)
      EXPECT_NE(html.find(part), std::string::npos) << c.style << ": " << part << "\n" << html;
  }
}

}  // namespace
}  // namespace platform::ui
