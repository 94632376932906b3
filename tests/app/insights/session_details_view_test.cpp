// The session details sheet: its sections, rows and texts.
#include "app/insights/session_details_view.h"

#include <gtest/gtest.h>

#include "tests/app/insights/insights_screen_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Reads the rendered sheet back as plain strings. Both helpers search the tree anew on each call,
// so a test can change the session and ask again without keeping old nodes.
struct SessionDetailsViewTest : testing::InsightsScreenFixture {
  std::vector<std::string> sectionHeaders() {
    std::vector<std::string> out;
    for (const auto& s : ui->findAll([](const Node& n) { return n.kind == "Section"; }))
      out.push_back(s.props().value("header", ""));
    return out;
  }
  // Takes the text right after the label as its value. The section is needed because labels
  // repeat: "Started" occurs under Timing and Break, "Duration" under Timing and Pause. An absent
  // row yields "<missing>", which fails a comparison readably.
  std::string row(const std::string& section, const std::string& label) {
    for (const auto& s : ui->findAll([](const Node& n) { return n.kind == "Section"; }))
      if (s.props().value("header", "") == section) {
        auto t = texts(s);
        // Written as i + 1 < size so that a section without texts is skipped; size - 1 would wrap
        // around for an unsigned zero.
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
          if (t[i] == label) return t[i + 1];
      }
    return "<missing>";
  }
};

TEST_F(SessionDetailsViewTest, ACompletedSessionWithoutBreakOrPauseHasTwoSections) {
  auto session = addSession(addProfile("Deep Work"), at2026(3, 4, 9), at2026(3, 4, 10, 30));
  session->setTag("NFC-1");
  session->setForceStarted(true);
  show(embed(SessionDetailsView{session}));
  EXPECT_EQ(sectionHeaders(), (std::vector<std::string>{"Session Info", "Timing"}));
  EXPECT_EQ(row("Session Info", "Tag"), "NFC-1");
  EXPECT_EQ(row("Session Info", "Profile"), "Deep Work");
  EXPECT_EQ(row("Session Info", "Force Started"), "Yes");
  EXPECT_EQ(row("Timing", "Started"), "3/4/26, 9:00:00 AM");
  EXPECT_EQ(row("Timing", "Ended"), "3/4/26, 10:30:00 AM");
  EXPECT_EQ(row("Timing", "Duration"), "1h 30m");
  EXPECT_EQ(ui->findKind("Form").modifier("navigationTitle")["title"], "Session Details");
}

// Without an end, the duration runs up to the current time: 45m from 9:15 puts the test clock at
// 10:00. The pause has a start but no end, so it gets no section.
TEST_F(SessionDetailsViewTest, ARunningSessionIsInProgressAndAnOpenPauseIsNotShown) {
  auto session = addSession(addProfile("Work"), at2026(3, 5, 9, 15), std::nullopt);
  session->setPauseStartTime(at2026(3, 5, 9, 30));
  show(embed(SessionDetailsView{session}));
  EXPECT_EQ(sectionHeaders(), (std::vector<std::string>{"Session Info", "Timing"}));
  EXPECT_EQ(row("Timing", "Ended"), "In Progress");
  EXPECT_EQ(row("Timing", "Duration"), "45m");
  EXPECT_EQ(row("Session Info", "Force Started"), "No");
}

TEST_F(SessionDetailsViewTest, BreakAndPauseSections) {
  auto session = addSession(addProfile("Work"), at2026(3, 4, 9), at2026(3, 4, 11, 30));
  session->setBreakStartTime(at2026(3, 4, 9, 30));
  // 150 seconds, shown as 2m: leftover seconds are cut off, not rounded.
  session->setBreakEndTime(at(2026, 3, 4, 9, 32, 30));
  session->setPauseStartTime(at2026(3, 4, 10));
  // The pause ends an hour after the session does. It is still shown by its own bounds: cut at
  // 11:30 it would last 1h 30m and read "1h". The session's 2h 30m has neither break nor pause
  // taken off.
  session->setPauseEndTime(at2026(3, 4, 12, 30));
  show(embed(SessionDetailsView{session}));
  EXPECT_EQ(sectionHeaders(),
            (std::vector<std::string>{"Session Info", "Timing", "Break", "Pause"}));
  EXPECT_EQ(row("Break", "Started"), "3/4/26, 9:30:00 AM");
  EXPECT_EQ(row("Break", "Total Duration"), "2m");
  EXPECT_EQ(row("Pause", "Duration"), "2h");  // the short form drops the minutes
  EXPECT_EQ(row("Timing", "Duration"), "2h 30m");

  // A finished break of under a minute keeps its section and reads 0m.
  session->setBreakEndTime(at(2026, 3, 4, 9, 30, 50));
  show(embed(SessionDetailsView{session}));
  EXPECT_EQ(row("Break", "Total Duration"), "0m");
}

// show() is called once, so the later checks see new values just if the open sheet follows the
// session itself. Closing the pause also has to add a whole section, not merely change a text.
TEST_F(SessionDetailsViewTest, TheOpenSheetRedrawsWhenItsSessionChanges) {
  auto session = addSession(addProfile("Work"), at2026(3, 5, 9, 15), std::nullopt);
  show(embed(SessionDetailsView{session}));
  EXPECT_EQ(row("Timing", "Ended"), "In Progress");

  // Ended by the session controller while the sheet is open: nobody tells the screen.
  session->setPauseStartTime(at2026(3, 5, 9, 20));
  session->setPauseEndTime(at2026(3, 5, 9, 40));
  session->setEndTime(at2026(3, 5, 10));
  EXPECT_EQ(row("Timing", "Ended"), "3/5/26, 10:00:00 AM");
  EXPECT_EQ(sectionHeaders(), (std::vector<std::string>{"Session Info", "Timing", "Pause"}));
}

TEST_F(SessionDetailsViewTest, TheCloseButtonDismissesTheSheet) {
  auto session = addSession(addProfile("Work"), at2026(3, 4, 9), at2026(3, 4, 10));
  bool shown = true;
  // The sheet is presented from a parent here, unlike in the other tests, because Close needs a
  // presentation to end. Dismissing writes false through the binding into shown.
  show(Text("Insights")
           .sheet(Binding<bool>([&] { return shown; }, [&](const bool& v) { shown = v; }),
                  [session] { return embed(SessionDetailsView{session}); }));
  ui->findLabel("Close").tap();
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace murvi
