// The insights screen of one profile: the listed sessions by period and day, the menu, the
// deletions with their confirmation and failure, and the initial mode and day.
#include "app/insights/profile_insights_content.h"

#include <gtest/gtest.h>

#include "platform/widget_reload/widget_reload_log.h"
#include "tests/app/insights/insights_screen_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::Date;

// The base is built first, so its container is already open when these two profiles are inserted.
struct ProfileInsightsContentTest : testing::InsightsScreenFixture {
  BlockedProfiles::Ptr work = addProfile("Work");
  BlockedProfiles::Ptr other = addProfile("Other");

  // Saves before showing, so a later hasChanges() speaks of what the screen did and not of the
  // test's own setup. Calling it again builds a new screen with fresh state.
  void open(std::optional<InsightsViewMode> mode = std::nullopt,
            std::optional<Date> day = std::nullopt) {
    context().save();
    show(embed(ProfileInsightsContent{work, mode, day, &context()}));
  }
  // Session ids in the order the screen shows them; substr(8) cuts the "session." prefix from the
  // row identifier.
  std::vector<std::string> listedIds() {
    std::vector<std::string> out;
    for (const auto& n :
         ui->findAll([](const Node& n) { return n.identifier.rfind("session.", 0) == 0; }))
      out.push_back(n.node().identifier.substr(8));
    return out;
  }
  // An empty string means that the sessions section is not shown at all.
  std::string sessionsTitle() {
    if (!ui->hasIdentifier("insightsSessionsSection")) return "";
    return ui->findIdentifier("insightsSessionsSection").props().value("header", "");
  }
  std::string alertText(const char* key) {
    return ui->presentation("Alert").findKind("AlertContent").props().value(key, "");
  }
  // Reads the state held inside the view, since the menu label alone would not tell which filter
  // is set.
  InsightsFilter filter() {
    return *ui->state<InsightsFilter>(ui->findKind("ProfileInsightsContent"), "selectedFilter");
  }
};

// The clock stands at 5 March 2026, so this month is March. A session belongs to it when part of
// it lies in the month, as with the one that begins on 28 February at 23:30.
TEST_F(ProfileInsightsContentTest, OpensOnThisMonthWithTheProfilesCompletedSessions) {
  auto march = addSession(work, at2026(3, 2, 9), at2026(3, 2, 10));
  auto overMonthEnd = addSession(work, at2026(2, 28, 23, 30), at2026(3, 1, 0, 30));
  addSession(work, at2026(2, 10, 9), at2026(2, 10, 10));  // last month
  addSession(work, at2026(3, 5, 9), std::nullopt);        // running
  addSession(other, at2026(3, 3, 9), at2026(3, 3, 10));   // another profile
  open();
  EXPECT_EQ(filter(), InsightsFilter::thisMonth);
  EXPECT_EQ(ui->findIdentifier("insightsList").modifier("navigationTitle")["title"],
            "Work Insights");
  EXPECT_EQ(sessionsTitle(), "Sessions");
  // The latest start comes first.
  EXPECT_EQ(listedIds(), (std::vector<std::string>{march->id(), overMonthEnd->id()}));
  EXPECT_TRUE(ui->hasIdentifier("insightsSummarySection"));
  EXPECT_TRUE(ui->hasIdentifier("monthlySessionChart"));
  EXPECT_TRUE(ui->findIdentifier("insightsFilterMenu").findText("This Month").exists());
}

// The session from Tuesday 23:00 to Wednesday 01:00 touches two days, so it must be listed under
// either one, while Thursday's session must disappear from both lists.
TEST_F(ProfileInsightsContentTest, PickingADayNarrowsTheListUntilAnotherPeriodIsChosen) {
  auto overMidnight = addSession(work, at2026(3, 3, 23), at2026(3, 4, 1));
  auto thursday = addSession(work, at2026(3, 5, 8), at2026(3, 5, 9));
  open();
  ui->findText("This Week").tap();
  EXPECT_EQ(filter(), InsightsFilter::thisWeek);
  ui->findIdentifier("weeklySessionChart").select("Wed 4");
  EXPECT_EQ(sessionsTitle(), "Sessions for Wednesday, Mar 4");
  EXPECT_EQ(listedIds(), std::vector<std::string>{overMidnight->id()});
  // The summary gives way while a day is picked, and returns below once another period is chosen.
  EXPECT_FALSE(ui->hasIdentifier("insightsSummarySection"));
  ui->findIdentifier("weeklySessionChart").select("Tue 3");
  EXPECT_EQ(listedIds(), std::vector<std::string>{overMidnight->id()});

  // Last week is 22 to 28 February. Had the picked Tuesday survived the change of period, its
  // title and session would still be here.
  ui->findText("Last Week").tap();
  EXPECT_EQ(sessionsTitle(), "");  // no sessions last week: no section
  EXPECT_TRUE(ui->hasIdentifier("insightsSummarySection"));
  ui->findText("All Sessions").tap();
  EXPECT_EQ(sessionsTitle(), "All Sessions");
  EXPECT_EQ(listedIds(), (std::vector<std::string>{thursday->id(), overMidnight->id()}));
  EXPECT_FALSE(ui->hasIdentifier("insightsChartSection"));
}

// One month before 31 March would be 31 February. A date that rolled over would land on 3 March
// and list March again, so the step back has to stop within February.
TEST_F(ProfileInsightsContentTest, LastMonthOnTheThirtyFirstAnchorsInTheShorterMonth) {
  // Frozen before open(), because the screen takes its periods from the current time.
  platform::foundation::Clock::freeze(at2026(3, 31, 12));
  auto february = addSession(work, at2026(2, 27, 9), at2026(2, 27, 10));
  open();
  ui->findText("Last Month").tap();
  EXPECT_EQ(listedIds(), std::vector<std::string>{february->id()});
}

// Opens the details of one session and deletes another, to show that the deletion touches just its
// own session and leaves the open sheet alone.
TEST_F(ProfileInsightsContentTest, DeletingASessionAsksFirstThenSavesAndReloadsTheWidget) {
  auto keep = addSession(work, at2026(3, 2, 9), at2026(3, 2, 10));
  auto remove = addSession(work, at2026(3, 3, 9), at2026(3, 3, 10));
  open();
  ui->findIdentifier("session." + keep->id()).tap();
  ASSERT_TRUE(ui->presentation("Sheet").exists()) << "the tapped session's details open";
  // Earlier steps may have logged reloads, so the deletion is measured as an increase of one.
  const auto reloadsBefore = platform::widgets::WidgetReloadLog::requests().size();

  // The swipe only raises the question; the deletion waits for the alert's button.
  ui->findIdentifier("session." + remove->id()).swipe("Delete");
  EXPECT_EQ(alertText("title"), "Delete Session");
  EXPECT_EQ(alertText("message"),
            "Are you sure you want to delete this session? This action cannot be undone.");
  ui->presentation("Alert").findLabel("Delete").tap();

  EXPECT_EQ(listedIds(), std::vector<std::string>{keep->id()});
  EXPECT_TRUE(BlockedProfileSession::findSession(keep->id(), context()));
  // No pending changes means that the deletion was saved, not just made in memory.
  EXPECT_FALSE(context().hasChanges());
  auto reloads = platform::widgets::WidgetReloadLog::requests();
  ASSERT_EQ(reloads.size(), reloadsBefore + 1);
  EXPECT_EQ(reloads.back().kind, std::optional<std::string>("ProfileControlWidget"));
  // The details of another session stay open; the totals keep their first values.
  EXPECT_TRUE(ui->presentation("Sheet").exists());
  // One hour from each of the two sessions, although one of them is deleted by now.
  EXPECT_TRUE(ui->findIdentifier("insightsSummarySection").findText("2h 0m").exists());
}

TEST_F(ProfileInsightsContentTest, AFailedSaveIsRolledBackAndShown) {
  auto session = addSession(work, at2026(3, 2, 9), at2026(3, 2, 10));
  open();
  // SQLite runs this trigger before a row of the table is deleted. RAISE(ABORT) fails the
  // statement with the given text, which comes back at the end of the alert's message.
  container->database().exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON \"BlockedProfileSession\" "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  // The deletion is confirmed as usual; it is the save behind it that fails.
  ui->findIdentifier("session." + session->id()).swipe("Delete");
  ui->presentation("Alert").findLabel("Delete").tap();

  EXPECT_EQ(alertText("title"), "Error");
  EXPECT_EQ(alertText("message"), "The changes could not be saved: step: disk full");
  // The rollback brings the session back into the list and leaves nothing pending, so a later save
  // cannot repeat the failed deletion.
  EXPECT_EQ(listedIds(), std::vector<std::string>{session->id()});
  EXPECT_FALSE(context().hasChanges());
  // The error took the place of the confirmation, so a single OK leaves nothing presented.
  ui->presentation("Alert").findLabel("OK").tap();
  EXPECT_TRUE(ui->presentations().empty());
}

// January's session is not in the list of this month, yet it must go too: the action covers the
// profile's completed sessions of any period, not just the rows in view.
TEST_F(ProfileInsightsContentTest, DeleteAllKeepsTheRunningSessionAndOtherProfiles) {
  addSession(work, at2026(1, 2, 9), at2026(1, 2, 10));
  addSession(work, at2026(3, 2, 9), at2026(3, 2, 10));
  auto running = addSession(work, at2026(3, 5, 9), std::nullopt);
  auto others = addSession(other, at2026(3, 3, 9), at2026(3, 3, 10));
  open();
  ui->findText("Delete All Sessions").tap();
  EXPECT_EQ(
      alertText("message"),
      "Are you sure you want to delete all completed sessions? This action cannot be undone.");
  ui->presentation("Alert").findLabel("Delete All").tap();

  std::vector<std::string> left;
  for (const auto& s : context().fetch<BlockedProfileSession>()) left.push_back(s->id());
  EXPECT_EQ(left.size(), 2u);
  EXPECT_TRUE(BlockedProfileSession::findSession(running->id(), context()));
  EXPECT_TRUE(BlockedProfileSession::findSession(others->id(), context()));
}

// The mode takes effect on the first settle, the day only after a short delay. The clock is
// frozen, so the test has to advance it by 0.1 s before the day is picked.
TEST_F(ProfileInsightsContentTest, AnInitialWeekAndDayAreAppliedOnceAfterAMoment) {
  auto session = addSession(work, at2026(2, 18, 9), at2026(2, 18, 10));
  // The time 15:00 lies outside the session of 09:00 to 10:00; the session is still listed,
  // because the value picks a calendar day.
  open(InsightsViewMode::week, at2026(2, 18, 15));
  ui->settle();
  EXPECT_EQ(filter(), InsightsFilter::specificWeek);
  // Weeks run from Sunday to Saturday here, so 18 February falls in 15 to 21.
  EXPECT_TRUE(ui->findIdentifier("insightsFilterMenu").findText("Feb 15 - 21").exists());
  platform::foundation::Clock::advance(0.1);
  ui->settle();
  EXPECT_EQ(sessionsTitle(), "Sessions for Wednesday, Feb 18");
  EXPECT_EQ(listedIds(), std::vector<std::string>{session->id()});

  // If settling applied the initial values again, the filter would jump back to the specific week.
  ui->findText("This Month").tap();
  ui->settle();
  EXPECT_EQ(filter(), InsightsFilter::thisMonth);  // not applied again
}

TEST_F(ProfileInsightsContentTest, AnInitialModeWithoutADayIsIgnoredAndAllSessionsNeedsNoDay) {
  open(InsightsViewMode::week, std::nullopt);
  ui->settle();
  EXPECT_EQ(filter(), InsightsFilter::thisMonth);

  addSession(work, at2026(3, 2, 9), at2026(3, 2, 10));
  // The second screen starts with fresh state. This mode takes effect without advancing the clock,
  // and the day passed with it does not narrow the list.
  open(InsightsViewMode::allSessions, at2026(1, 1));
  ui->settle();
  EXPECT_EQ(filter(), InsightsFilter::allSessions);
  EXPECT_EQ(sessionsTitle(), "All Sessions");
}

TEST_F(ProfileInsightsContentTest, ThePickersChooseASpecificWeekOrMonth) {
  auto january = addSession(work, at2026(1, 14, 9), at2026(1, 14, 10));
  open();
  ui->findText("Select Month...").tap();
  auto sheet = ui->presentation("Sheet");
  // Any day stands for its whole month: the 20th is picked, and the session of the 14th is listed.
  // Picking also closes the sheet.
  sheet.findKind("DatePicker").pickDate(at2026(1, 20));
  EXPECT_TRUE(ui->presentations().empty());
  EXPECT_EQ(filter(), InsightsFilter::specificMonth);
  EXPECT_TRUE(ui->findIdentifier("insightsFilterMenu").findText("Jan - Jan").exists());
  EXPECT_EQ(listedIds(), std::vector<std::string>{january->id()});
}

}  // namespace
}  // namespace murvi
