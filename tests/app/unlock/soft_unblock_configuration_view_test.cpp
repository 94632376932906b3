// The temporary-access sheet: what it opens with, its switch and sliders, its texts and the
// record it reports.
#include "app/unlock/soft_unblock_configuration_view.h"

#include "platform/foundation/json_coding.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
namespace foundation = platform::foundation;

// Every show() mounts a fresh sheet, while reports and dismissals keep adding up over the whole
// test. The Inspector is built on the Runtime, so ui is declared after runtime and is destroyed
// first.
struct SoftUnblockSheetTest : UnlockFixture {
  std::vector<SoftUnblockStrategyData> reports;
  int dismissals = 0;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Passes the stored text on as raw bytes without parsing it, so a test can hand over malformed
  // settings; nullopt means nothing was stored. Replacing the dismiss action with a counter leaves
  // the sheet mounted after Save or Cancel, so a test can go on using it.
  void show(std::optional<std::string> stored) {
    std::optional<foundation::Data> data;
    if (stored) data = foundation::Data(stored->begin(), stored->end());
    auto sheet = SoftUnblockConfigurationView::fromStoredSettings(
        "Deep Work", "Save Settings", data,
        [this](const SoftUnblockStrategyData& d) { reports.push_back(d); });
    runtime = run(sheet.view().environment(env::dismiss, DismissAction([this] { ++dismissals; })));
    ui = std::make_unique<Inspector>(*runtime);
  }
  std::string text(const std::string& id) { return ui->findIdentifier(id).text(); }
  void save() { ui->findText("Save Settings").tap(); }
};

TEST_F(SoftUnblockSheetTest, WithoutSettingsOpensAtThreeOpensOfFifteenMinutesWithoutReset) {
  show(std::nullopt);
  EXPECT_EQ(text("opensCount"), "3");
  EXPECT_TRUE(ui->hasText("opens"));
  EXPECT_EQ(text("openTime"), "15 minutes");
  EXPECT_EQ(text("resetExplanation"), "Your opens do not reset during this session.");
  EXPECT_FALSE(ui->hasIdentifier("resetIntervalSlider"));

  // With no interval stored, turning the switch on offers 6 hours, and only then does the slider
  // appear.
  ui->findIdentifier("resetOpens").setOn(true);
  EXPECT_EQ(text("resetInterval"), "6 hours");
  EXPECT_EQ(text("resetExplanation"), "You get all your opens back every 6 hours.");
  EXPECT_EQ(ui->findIdentifier("resetIntervalSlider").modifier("accessibilityValue")["value"],
            "6 hours");
}

TEST_F(SoftUnblockSheetTest, StoredSettingsAreNormalisedIntoTheSheetsRanges) {
  struct Case {
    const char* stored;
    std::string opens, time, explanation;
  };
  // The first record is in range and stays as it is, with a reset of 1 reading "every hour". In
  // the second, 120 minutes become 60, 0 opens become 1 and the 48-hour reset is dropped. In the
  // third, 11 opens become 10 but 7 minutes survive. A record of another shape and unparsable text
  // both give the defaults.
  const Case cases[] = {
      {R"({"accessDurationInMinutes":60,"maximumUnblockCount":1,"allowanceResetIntervalInHours":1})",
       "1", "1 hour", "You get all your opens back every hour."},
      {R"({"accessDurationInMinutes":120,"maximumUnblockCount":0,"allowanceResetIntervalInHours":48})",
       "1", "1 hour", "Your opens do not reset during this session."},
      {R"({"accessDurationInMinutes":7,"maximumUnblockCount":11})", "10", "7 minutes",
       "Your opens do not reset during this session."},
      {R"({"durationInMinutes":60,"hideStopButton":false})", "3", "15 minutes",
       "Your opens do not reset during this session."},
      {"not json", "3", "15 minutes", "Your opens do not reset during this session."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    show(std::string(c.stored));
    EXPECT_EQ(text("opensCount"), c.opens);
    EXPECT_EQ(text("openTime"), c.time);
    EXPECT_EQ(text("resetExplanation"), c.explanation);
  }
  // One open reads "open"; the 48-hour interval was dropped and 6 is remembered.
  show(std::string(cases[1].stored));
  EXPECT_TRUE(ui->hasText("open"));
  EXPECT_FALSE(ui->hasText("opens"));
  ui->findIdentifier("resetOpens").setOn(true);
  EXPECT_EQ(text("resetInterval"), "6 hours");
}

// Turning the switch off takes the interval out of the saved record but not out of the sheet: 12
// is saved as nullopt, then shown again when the switch returns.
TEST_F(SoftUnblockSheetTest, TheSwitchRemembersTheIntervalAndTheRecordFollowsIt) {
  show(std::nullopt);
  ui->findIdentifier("resetOpens").setOn(true);
  ui->findIdentifier("resetIntervalSlider").slide(12);
  ui->findIdentifier("resetOpens").setOn(false);
  save();
  EXPECT_EQ(reports.back(), (SoftUnblockStrategyData{15, 3, std::nullopt}));
  ui->findIdentifier("resetOpens").setOn(true);
  EXPECT_EQ(text("resetInterval"), "12 hours");
  ui->findIdentifier("resetIntervalSlider").slide(24);
  ui->findIdentifier("opensStepper").increment();
  save();
  EXPECT_EQ(reports.back(), (SoftUnblockStrategyData{15, 4, 24}));
  // Two saves on the same sheet, each one reporting and then dismissing.
  EXPECT_EQ(dismissals, 2);
  auto haptics = runtime->haptics();
  // A lower bound, so additional selection feedback from a control does not fail the test.
  EXPECT_GE(std::count(haptics.begin(), haptics.end(), HapticFeedback::selection), 3);
}

// Saving an untouched sheet must not round the stored 7 minutes. Once the slider is moved the
// value joins the five-minute grid, so 8 becomes 10.
TEST_F(SoftUnblockSheetTest, MinutesOffTheGridStayUntilTheSliderMoves) {
  show(std::string(R"({"accessDurationInMinutes":7,"maximumUnblockCount":3})"));
  save();
  EXPECT_EQ(reports.back().accessDurationInMinutes, 7);
  ui->findIdentifier("openTimeSlider").slide(8);
  EXPECT_EQ(text("openTime"), "10 minutes");
  // From 3 opens the count goes 2, 1 and stays at 1.
  ui->findIdentifier("opensStepper").decrement();
  ui->findIdentifier("opensStepper").decrement();
  ui->findIdentifier("opensStepper").decrement();  // stops at 1
  save();
  EXPECT_EQ(reports.back(), (SoftUnblockStrategyData{10, 1, std::nullopt}));
}

// Cancel closes the sheet through the same dismiss action as Save, so the empty report list is
// what tells the two apart.
TEST_F(SoftUnblockSheetTest, CancelReportsNothing) {
  show(std::nullopt);
  auto cancel = ui->findLabel("Cancel");
  cancel.tap();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(dismissals, 1);
}

}  // namespace
}  // namespace murvi
