// The debug screen: its sections by state, the copy to the pasteboard and what reading leaves.
#include "app/diagnostics/debug_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/diagnostics/debug_report.h"
#include "app/diagnostics/schedule_debug_card.h"
#include "platform/app/pasteboard.h"
#include "platform/foundation/clock.h"
#include "tests/app/diagnostics/diagnostics_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Draws the debug screen or a schedule card in a test runtime and reads back the texts on it. The
// drawing tests prepare their data, call show and then work through the inspector it creates; a
// change made after that is settled before it is read. The copy test goes on to the pasteboard and
// the alert, and the elapsed time test calls the report directly without a screen.
struct DebugViewTest : testing::DiagnosticsFixture {
  std::vector<std::string> sectionTitles() {
    std::vector<std::string> out;
    // A section's title is taken to be its first Text, so a section that drew another text above
    // its title would be listed wrongly.
    for (const auto& s :
         ui->findAll([](const Node& n) { return n.componentType() == "DebugSection"; }))
      out.push_back(s.findKind("Text").text());
    return out;
  }
};

TEST_F(DebugViewTest, SectionsFollowTheStateAndProfilesComeInOrder) {
  auto second = addProfile("Second");
  second->setOrder(2);
  auto first = addProfile("First");
  first->setOrder(1);
  first->setDomains(std::vector<std::string>{"a.murvi.example"});
  context().save();
  show(embed(DebugView{&context()}));
  // Only First has domains, so Domains (1) standing between the two Selected Activity titles shows
  // that First is drawn before Second, although it was added later.
  EXPECT_EQ(sectionTitles(),
            (std::vector<std::string>{"Strategy Manager", "Soft Unblock", "Device Activities (0)",
                                      "All Profiles (2)", "Selected Activity", "Domains (1)",
                                      "Selected Activity"}));
  const auto ordered = DebugView::allProfiles(&context());
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0]->name(), "First");

  manager.activeSession = addSession(first, at2026(3, 5, 9), std::nullopt);
  // The session is set after the screen was drawn, so the screen must be brought up to date before
  // its sections are read again.
  ui->settle();
  EXPECT_EQ(sectionTitles()[1], "Active Session");
  EXPECT_TRUE(ui->hasText("nil (active)"));
}

TEST_F(DebugViewTest, CopyPutsTheReportOnThePasteboardAndConfirms) {
  addProfile("Work");
  context().save();
  show(embed(DebugView{&context()}));
  ui->findLabel("Copy as Markdown").tap();
  const auto copied = platform::app::Pasteboard::general().string();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->rfind("# Debug Information\n", 0), 0u);
  EXPECT_NE(copied->find("### Profile 1: Work\n"), std::string::npos);
  auto alert = ui->presentation("Alert");
  EXPECT_EQ(alert.findKind("AlertContent").props()["title"], "Copied to Clipboard");
  EXPECT_EQ(alert.findKind("AlertContent").props()["message"],
            "Debug information has been copied as Markdown.");
  alert.findText("OK").tap();
  EXPECT_TRUE(ui->presentations().empty());
}

TEST_F(DebugViewTest, ANonFiniteElapsedTimeIsWrittenAsAWholeNumber) {
  manager.elapsedTime = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(DebugReport::markdown(manager, {}, nullptr, platform::foundation::Clock::now())
                .find("- **Elapsed Time:** 0 seconds\n"),
            std::string::npos);
  // Converting a double that is not finite to an integer is undefined in C++, so both values need
  // handling of their own: not-a-number gives 0 and infinity the largest signed 64-bit number.
  manager.elapsedTime = std::numeric_limits<double>::infinity();
  EXPECT_NE(DebugReport::markdown(manager, {}, nullptr, platform::foundation::Clock::now())
                .find("- **Elapsed Time:** 9223372036854775807 seconds\n"),
            std::string::npos);
}

TEST_F(DebugViewTest, ScheduleWindowsOverMidnightAndTheFifteenMinuteCheck) {
  struct Case {
    int startHour, startMinute, endHour, endMinute;
    const char *duration, *start;
  };
  // An end before the start runs into the next day: 22:00 to 6:00 is 8 hours, 28800 seconds. Equal
  // times mean a full day, 86400. Hours are not padded here, but minutes are.
  const Case cases[] = {{22, 0, 6, 0, "28800", "22:00"},
                        {9, 0, 17, 30, "30600", "9:00"},
                        {9, 5, 9, 5, "86400", "9:05"},
                        {0, 0, 1, 0, "3600", "0:00"}};
  for (const auto& c : cases) {
    BlockedProfileSchedule schedule{
        {},        c.startHour, c.startMinute,
        c.endHour, c.endMinute, platform::foundation::Clock::now().addingTimeInterval(-900)};
    show(embed(ScheduleDebugCard{schedule}));
    auto t = ui->findAll([](const Node& n) { return n.kind == "Text"; });
    std::map<std::string, std::string> rows;
    // The card's texts alternate between label and value, so they are read in pairs.
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) rows[t[i].text()] = t[i + 1].text();
    EXPECT_EQ(rows["Duration (seconds):"], c.duration);
    EXPECT_EQ(rows["Start Time:"], c.start);
    EXPECT_EQ(rows["Is Active:"], "false");
    EXPECT_EQ(rows["Days:"], "");
    EXPECT_EQ(rows["Older Than 15 Minutes:"], "false");  // exactly 900 seconds ago
  }
}

}  // namespace
}  // namespace murvi
