/*
 * Checks what a profile widget entry derives from its own fields: the status text, the link it
 * opens, the timer and the preview sample. Entries are built by hand around a fixed date, with a
 * shown profile and a session that may belong to it or to another. Status and link follow one
 * order of rules: unavailable data first, then an open session, then a missing profile, and last
 * the choice between starting and opening the profile. The timer uses the session only if it is
 * the shown profile's.
 */
#include "extensions/widget/home_widget/profile_widget_entry.h"

#include <gtest/gtest.h>

#include "extensions/widget/home_widget/profile_control_provider.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using foundation::Date;
using foundation::UUID;

const UUID kA = *UUID::fromString("AAAAAAAA-0000-0000-0000-000000000001");
const UUID kB = *UUID::fromString("BBBBBBBB-0000-0000-0000-000000000002");
// kA but for its last digit.
const UUID kANeighbour = *UUID::fromString("AAAAAAAA-0000-0000-0000-000000000002");
const Date kNow(800000000);

// Without a shown profile the entry gets neither an id nor a link. Only an explicit true selects
// the profile path: a missing quickLaunch compares unequal to true and gives navigate, just as
// false does.
ProfileWidgetEntry entryFor(std::optional<UUID> shown, std::optional<WidgetSessionInfo> session,
                            std::optional<bool> quickLaunch = std::nullopt) {
  ProfileWidgetEntry e;
  e.date = kNow;
  if (shown) {
    e.selectedProfileId = shown->uuidString();
    e.deepLinkURL =
        widgetDeepLink(quickLaunch == true ? "profile" : "navigate", shown->uuidString());
  }
  e.activeSession = session;
  e.useProfileURL = quickLaunch;
  return e;
}

WidgetSessionInfo running(UUID profile) {
  WidgetSessionInfo s;
  s.blockedProfileId = profile;
  s.startTime = kNow.addingTimeInterval(-600);
  return s;
}

TEST(ProfileWidgetEntryTest, StatusTextAndLaunchURLFollowTheFirstRuleThatApplies) {
  auto paused = running(kA);
  paused.pauseStartTime = kNow.addingTimeInterval(-60);
  paused.breakStartTime = kNow.addingTimeInterval(-120);  // a break open as well: pause wins
  auto onBreak = running(kA);
  onBreak.breakStartTime = kNow.addingTimeInterval(-60);
  // An end equal to the entry's date is enough to close the session, so this case gives the same
  // result as having none.
  auto ended = running(kA);
  ended.endTime = kNow;
  auto unavailable = ProfileControlProvider::fallbackEntry({}, kNow);
  const std::string web = "https://murvi.example";
  const std::string a = kA.uuidString();

  struct Case {
    ProfileWidgetEntry entry;
    std::string status;
    std::string url;
  };
  // An open session links to the bare site whether it is the shown profile's or not, and the
  // profile links appear only without one. Another profile's session even wins over the request to
  // create a profile.
  std::vector<Case> cases{
      {unavailable, "Open Murvi to refresh", "murvi://"},
      {entryFor(kA, paused), "Paused", web},
      {entryFor(kA, onBreak), "On a break", web},
      {entryFor(kA, running(kA)), "Focusing", web},
      {entryFor(kA, running(kB)), "Another profile active", web},
      {entryFor(kA, running(kANeighbour)), "Another profile active", web},
      {entryFor(std::nullopt, running(kB)), "Another profile active", web},
      {entryFor(std::nullopt, std::nullopt), "Create a profile", "murvi://"},
      {entryFor(kA, std::nullopt, true), "Start focusing", web + "/profile/" + a},
      {entryFor(kA, std::nullopt, false), "Open profile", web + "/navigate/" + a},
      {entryFor(kA, std::nullopt), "Open profile", web + "/navigate/" + a},
      {entryFor(kA, ended), "Open profile", web + "/navigate/" + a},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.entry.statusText(), c.status);
    EXPECT_EQ(c.entry.launchURL(), c.url) << c.status;
  }
}

TEST(ProfileWidgetEntryTest, TimerCountsUpWithoutBreaksOrDownToTheBreakOrPauseEnd) {
  auto s = running(kA);
  s.startTime = Date(9 * 3600);
  s.breakStartTime = Date(9 * 3600 + 600);
  s.breakEndTime = Date(9 * 3600 + 1500);
  // The finished break lasts 1500 - 600 = 900 seconds, the same as the recorded time. It is
  // deducted once, so the timer's start moves from 9:00 to 9:15.
  s.usedBreakDurationInSeconds = 900;
  EXPECT_EQ(entryFor(kA, s).sessionTimer(), (SessionTimer{Date(9 * 3600 + 900), std::nullopt}));

  s.usedBreakDurationInSeconds = 1200;  // recorded time beats the last break's span
  s.expectedEndTime = Date(12 * 3600);
  // 1200 seconds move the start to 9:20, while the planned end at 12:00 is not shifted.
  EXPECT_EQ(entryFor(kA, s).sessionTimer(), (SessionTimer{Date(9 * 3600 + 1200), Date(12 * 3600)}));

  auto b = running(kA);
  b.breakStartTime = kNow.addingTimeInterval(-60);
  EXPECT_EQ(entryFor(kA, b).sessionTimer(), std::nullopt);  // no planned break end
  b.breakOrPauseEndTime = kNow.addingTimeInterval(-120);    // before the start: zero length
  EXPECT_EQ(entryFor(kA, b).breakOrPauseRange(),
            (ProfileWidgetEntry::DateRange{b.breakStartTime.value(), b.breakStartTime.value()}));
  // The break is still open, yet the timer now runs from the pause's start 30 seconds ago to the
  // common end, 300 seconds in all.
  b.pauseStartTime = kNow.addingTimeInterval(-30);
  b.breakOrPauseEndTime = kNow.addingTimeInterval(270);
  EXPECT_EQ(entryFor(kA, b).sessionTimer(),
            (SessionTimer{*b.pauseStartTime, *b.breakOrPauseEndTime}));
  // Another profile's session gives the shown one no timer.
  EXPECT_EQ(entryFor(kB, b).sessionTimer(), std::nullopt);
}

TEST(ProfileWidgetEntryTest, PreviewIsTheFixedSampleInTheUsersTheme) {
  foundation::ScopedDeviceDirectory device;
  // Zone and locale are fixed because the expected date and the layout of week and month depend on
  // the calendar.
  foundation::ScopedTimeZone zone{"UTC"};
  foundation::ScopedLocale locale{"en_US"};
  auto p = ProfileWidgetEntry::preview(WidgetActivityPeriod::week, std::nullopt);
  foundation::DateComponents c;
  c.year = 2026;
  c.month = 9;
  c.day = 24;
  c.hour = 16;
  EXPECT_EQ(p.date, *foundation::Calendar::current().date(c));
  EXPECT_EQ(p.profileName, "Deep work");
  EXPECT_EQ(p.selectedProfileId, "FEABBD23-D979-412D-ADE0-788B352E96FD");
  // Sunday comes first. 24 September 2026 is a Thursday, index 4, so the two zeros are the days
  // after the preview's date.
  std::vector<double> hours{1.0, 3.5, 2.2, 4.8, 2.7, 0, 0};
  ASSERT_EQ(p.activity.week.size(), hours.size());
  for (std::size_t i = 0; i < hours.size(); ++i) {
    EXPECT_NEAR(p.activity.week[i].duration, hours[i] * 3600, 1e-6) << i;
  }
  EXPECT_EQ(p.activity.month.size(), 30u);
  // 1 September 2026 is a Tuesday, so Sunday and Monday are the two empty days before it.
  EXPECT_EQ(p.activity.monthLeadingDays, 2);
  double total = 0;
  for (const auto& d : p.activity.month) total += d.duration;
  EXPECT_NEAR(total / 3600, 50.6, 1e-9);
  EXPECT_EQ(p.statusText(), "Open profile");
}

}  // namespace
}  // namespace murvi
