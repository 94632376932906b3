// The insights list content: which sections show, the session rows and the summary.
#include "app/insights/profile_insights_sections.h"

#include <gtest/gtest.h>

#include "tests/app/insights/insights_screen_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// The two lists record what the row callbacks hand over. The callbacks capture this fixture, so
// the sections must not be used after it is gone.
struct ProfileInsightsSectionsTest : testing::InsightsScreenFixture {
  BlockedProfiles::Ptr profile = addProfile("Work");
  std::vector<BlockedProfileSession::Ptr> selected, deleted;

  // Builds the sections with no day picked. The totals, 5400 s of focus and 59 s of breaks, are
  // fixed and do not follow from the sessions passed in, so the summary can be checked on its own.
  ProfileInsightsSections sections(InsightsViewMode mode,
                                   std::vector<BlockedProfileSession::Ptr> sessions,
                                   bool summary = true) {
    std::vector<BlockedProfiles::Ptr> profiles{profile};
    return ProfileInsightsSections{
        std::make_shared<WeeklyInsightsUtil>(profiles),
        std::make_shared<MonthlyInsightsUtil>(profiles),
        Binding<std::optional<WeeklyDayAggregate>>::variable(std::nullopt),
        Binding<std::optional<MonthlyDayAggregate>>::variable(std::nullopt),
        mode,
        std::move(sessions),
        "Sessions",
        summary,
        5400,
        59,
        profile->id(),
        [this](const BlockedProfileSession::Ptr& s) { selected.push_back(s); },
        [this](const BlockedProfileSession::Ptr& s) { deleted.push_back(s); }};
  }
  // Identifiers in the order the sections appear, so a comparison checks their order as well as
  // their presence.
  std::vector<std::string> sectionIds() {
    std::vector<std::string> out;
    for (const auto& s : ui->findAll([](const Node& n) { return n.kind == "Section"; }))
      out.push_back(s.node().identifier);
    return out;
  }
};

// Three cases cover the rules: all sessions has no chart, an empty list has no sessions section,
// and the flag alone removes the summary.
TEST_F(ProfileInsightsSectionsTest, SectionsFollowTheViewModeTheSessionsAndTheSummaryFlag) {
  auto session = addSession(profile, at2026(3, 4, 9), at2026(3, 4, 10));
  show(embed(sections(InsightsViewMode::allSessions, {session})));
  EXPECT_EQ(sectionIds(),
            (std::vector<std::string>{"insightsSessionsSection", "insightsSummarySection"}));

  show(embed(sections(InsightsViewMode::week, {})));
  EXPECT_EQ(sectionIds(),
            (std::vector<std::string>{"insightsChartSection", "insightsSummarySection"}));
  // The title is passed in here too, but it must go with the section it heads.
  EXPECT_FALSE(ui->hasText("Sessions"));
  EXPECT_TRUE(ui->hasIdentifier("weeklySessionChart"));

  show(embed(sections(InsightsViewMode::month, {session}, false)));
  EXPECT_EQ(sectionIds(),
            (std::vector<std::string>{"insightsChartSection", "insightsSessionsSection"}));
  EXPECT_TRUE(ui->hasIdentifier("monthlySessionChart"));
}

TEST_F(ProfileInsightsSectionsTest, SummaryShowsTotalsAndAShortenedProfileId) {
  show(embed(sections(InsightsViewMode::allSessions, {})));
  auto summary = ui->findIdentifier("insightsSummarySection");
  // Eight characters of the id and three dots make the 11 checked below.
  const std::string id = profile->id().uuidString().substr(0, 8) + "...";
  EXPECT_EQ(summary.props()["header"], "Summary");
  // Minutes are rounded down: 5400 s give 1h 30m, and 59 s of breaks give 0m.
  EXPECT_EQ(texts(summary), (std::vector<std::string>{"Total Focus Time", "1h 30m",
                                                      "Total Break Time", "0m", "Profile ID", id}));
  EXPECT_EQ(id.size(), 11u);
}

// Today and Yesterday are relative to the frozen 5 March; older days show their date. Lengths drop
// the seconds, so 59 s read 0m and 90 s read 1m.
TEST_F(ProfileInsightsSectionsTest, SessionRowsShowDayLengthAndBreakMinutes) {
  auto shortOne = addSession(profile, at2026(3, 5, 9), at(2026, 3, 5, 9, 0, 59), 59);
  auto minuteAndAHalf = addSession(profile, at2026(3, 4, 9), at(2026, 3, 4, 9, 1, 30));
  auto older = addSession(profile, at2026(3, 1, 9), at2026(3, 1, 11), 600);
  show(embed(sections(InsightsViewMode::allSessions, {shortOne, minuteAndAHalf, older})));

  // The second 0m is the break of 59 s. A break under a minute still has its text, whereas the
  // next row, with no break, has none.
  EXPECT_EQ(texts(ui->findIdentifier("session." + shortOne->id())),
            (std::vector<std::string>{"Today", "0m", "total", "0m", "Delete"}));
  EXPECT_EQ(texts(ui->findIdentifier("session." + minuteAndAHalf->id())),
            (std::vector<std::string>{"Yesterday", "1m", "total", "Delete"}));
  EXPECT_EQ(texts(ui->findIdentifier("session." + older->id())),
            (std::vector<std::string>{"Mar 1, 2026", "2h 0m", "total", "10m", "Delete"}));
  EXPECT_TRUE(ui->findIdentifier("session." + older->id()).findKind("SessionRow").exists());
}

// The tap and the swipe go to different rows, so mixed-up callbacks or a wrong session would show
// in the two lists.
TEST_F(ProfileInsightsSectionsTest, TappingARowOpensItAndAFullSwipeAsksToDeleteIt) {
  auto a = addSession(profile, at2026(3, 4, 9), at2026(3, 4, 10));
  auto b = addSession(profile, at2026(3, 3, 9), at2026(3, 3, 10));
  show(embed(sections(InsightsViewMode::allSessions, {a, b})));
  ui->findIdentifier("session." + b->id()).tap();
  EXPECT_EQ(selected, std::vector<BlockedProfileSession::Ptr>{b});
  ui->findIdentifier("session." + a->id()).swipe("Delete");
  EXPECT_EQ(deleted, std::vector<BlockedProfileSession::Ptr>{a});
  EXPECT_TRUE(ui->hasIdentifier("session." + a->id()));  // the screen deletes, not the row
}

}  // namespace
}  // namespace murvi
