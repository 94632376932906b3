/*
 * Checks the one-line summaries that the review step shows for a draft: domains, schedule, breaks,
 * safeguards, notifications and strategy. The summaries are static functions of the draft, so
 * nothing is drawn. Each test changes one draft step by step, and later expectations build on
 * values set earlier, so the order of the statements matters.
 */
#include "app/profiles/guided_profile_review_content.h"

#include <gtest/gtest.h>

#include "app/editor/blocked_profile_draft.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using Review = GuidedProfileReviewContent;

// Members are built in declaration order, so the scoped device directory and the frozen clock are
// in place before the draft is constructed, and they outlive it.
class GuidedReviewTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{foundation::Date(757850400)};
  BlockedProfileDraft draft;

  void useStrategy(const std::string& id) {
    draft.setSelectedStrategy(StrategyManager::getStrategyFromId(id));
  }
};

TEST_F(GuidedReviewTest, CountsDomainsAndSummarisesTheSchedule) {
  const std::pair<std::vector<std::string>, std::string> domains[] = {
      {{}, "No domains selected"},
      {{"a.com"}, "1 domain"},
      {{"a.com", "b.com"}, "2 domains"},
  };
  for (const auto& [list, text] : domains) {
    draft.domains = list;
    EXPECT_EQ(Review::domainsSummary(draft), text);
  }
  // Works on a copy, which has to be assigned back before the draft sees a change. Without days
  // the schedule counts as unset, even though a start hour was given.
  auto schedule = draft.schedule.get();
  schedule.days = {};
  schedule.startHour = 6;
  draft.schedule = schedule;
  EXPECT_EQ(Review::scheduleSummary(draft), "No schedule set");
  schedule.days = {Weekday::monday, Weekday::sunday};
  draft.schedule = schedule;
  EXPECT_EQ(Review::scheduleSummary(draft), schedule.summaryText());
}

TEST_F(GuidedReviewTest, BreaksReadNotNeededDisabledOrTheirLength) {
  useStrategy("ManualBlockingStrategy");
  EXPECT_EQ(Review::breaksSummary(draft), "Disabled");
  draft.enableBreaks = true;
  draft.breakTimeInMinutes = 15;
  EXPECT_EQ(Review::breaksSummary(draft), "15 minutes");
  draft.allowMultipleBreaks = true;
  EXPECT_EQ(Review::breaksSummary(draft), "15 minutes, reusable");
  useStrategy("QRSoftUnblockBlockingStrategy");
  // Switched on again after the strategy change, so "Not needed" has to come from the strategy and
  // not from a cleared flag.
  draft.enableBreaks = true;
  EXPECT_EQ(Review::breaksSummary(draft), "Not needed");
}

TEST_F(GuidedReviewTest, SafeguardsListEveryOneInOrderAndLeaveOutUnsupportedHardMode) {
  useStrategy("ManualBlockingStrategy");
  EXPECT_EQ(Review::safeguardsSummary(draft), "Default");
  draft.enableHardMode = true;
  // Durations under an hour read in minutes, whole hours drop the minutes, and 90 becomes "1h
  // 30m".
  for (const auto& [minutes, text] : std::vector<std::pair<int, std::string>>{
           {30, "Hard Mode: 30 min"}, {60, "Hard Mode: 1h"}, {90, "Hard Mode: 1h 30m"}}) {
    draft.hardModeDurationInMinutes = minutes;
    EXPECT_EQ(Review::safeguardsSummary(draft), text);
  }
  draft.hardModeDurationInMinutes = 30;
  draft.enableStrictMode = true;
  draft.enableBlockAppInstallation = true;
  draft.disableBackgroundStops = true;
  // The one safeguard here that is listed when its flag is off; the others are listed when theirs
  // is on.
  draft.enableEmergencyUnblock = false;
  EXPECT_EQ(Review::safeguardsSummary(draft),
            "Hard Mode: 30 min, App deletion blocked, New app installs blocked, Murvi required "
            "to stop, Emergency unblock disabled");
  useStrategy("NFCTimerBlockingStrategy");
  draft.enableHardMode = true;
  // `rfind(text, 0) == 0` means "starts with". Hard mode would come first in the list, so a line
  // that opens with app deletion shows it was left out although the flag is on.
  EXPECT_EQ(Review::safeguardsSummary(draft).rfind("App deletion blocked", 0), 0u)
      << "a timer strategy has no hard mode";
}

TEST_F(GuidedReviewTest, NotificationsAndStrategyLines) {
  EXPECT_EQ(Review::notificationsSummary(draft), "Disabled");
  draft.enableLiveActivity = true;
  draft.enableReminder = true;
  EXPECT_EQ(Review::notificationsSummary(draft), "Live Activity, Reminder");
  draft.enableLiveActivity = false;
  EXPECT_EQ(Review::notificationsSummary(draft), "Reminder");
  // With no strategy at all the line falls back to "NFC".
  draft.setSelectedStrategy(nullptr);
  EXPECT_EQ(Review::strategySummary(draft), "NFC");
  useStrategy("ManualBlockingStrategy");
  EXPECT_EQ(Review::strategySummary(draft), "Manual");
}

}  // namespace
}  // namespace murvi
