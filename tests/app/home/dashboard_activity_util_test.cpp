/*
 * Checks how blocking sessions become per-day focus figures: seconds and session counts per
 * profile, hours over a list of sessions, and the days and weeks such figures belong to. Sessions
 * are built from fixed moments and passed with an explicit calendar, so results don't hang on the
 * machine's zone or the real time. profileActivities gets only profiles and reaches the sessions
 * through them, while focusTime gets the sessions and a "now" that ends a running one. Many of the
 * days chosen lie around clock changes, where a day is not 24 hours long or does not begin at
 * midnight.
 */
#include "app/home/dashboard_activity_util.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/profile_builder.h"
#include "tests/support/utc_date.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using foundation::Calendar;
using foundation::Date;

// Berlin, whose clocks went forward on 30 March 2025 (a 23-hour day) and back on 26 October
// 2025 (a 25-hour day).
class DashboardActivityUtilTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedTimeZone zone{"Europe/Berlin"};
  // Members are initialised in declaration order, so the zone must stay above this line:
  // Calendar::current() has to be read after Berlin is set.
  Calendar calendar = Calendar::current();

  // Reads its numbers as Berlin wall-clock time, so the UTC offset changes with the date: at(3,
  // 30, 0) is 23:00 UTC on the 29th and at(3, 30, 5) is 03:00 UTC on the 30th. The result is
  // dereferenced unchecked, so pass only dates the calendar can build.
  Date at(int month, int day, int hour, int minute = 0) {
    foundation::DateComponents c;
    c.year = 2025;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return *calendar.date(c);
  }

  static BlockedProfiles::Ptr profile(const std::string& name) {
    return test::makeProfile(name, [](auto& in) {
      in.blockingStrategyId.clear();
      in.askForStartSettings = true;
    });
  }
  // An empty end leaves the session running. The caller has to keep the returned pointer while the
  // profile is asked about its sessions, since the profile does not own them.
  static BlockedProfileSession::Ptr session(const BlockedProfiles::Ptr& p, Date start,
                                            std::optional<Date> end) {
    auto s = BlockedProfileSession::create("tag", p, false);
    s->setStartTime(start);
    s->setEndTime(end);
    return s;
  }
};

TEST_F(DashboardActivityUtilTest, ADayCountsOnlyWhatFallsInsideItsWallClockBounds) {
  struct Case {
    const char* name;
    Date start;
    std::optional<Date> end;
    Date day;
    double seconds;  // in profileActivities; -1 for no entry
    double hours;    // in focusTime, with "now" at 3 November 12:00
  };
  const Date now = at(11, 3, 12);
  // A session that only touches a day's bound gives no entry, while one that lies in the day but
  // ends before it starts gives an entry of zero seconds, not a negative time. The running session
  // separates the two methods: profileActivities leaves it out, yet focusTime counts it from 09:00
  // to the 12:00 of now, 3 hours.
  const Case cases[] = {
      {"crosses midnight: the first day", at(6, 10, 23), at(6, 11, 1), at(6, 10, 12), 3600, 1},
      {"crosses midnight: the second day", at(6, 10, 23), at(6, 11, 1), at(6, 11, 12), 3600, 1},
      {"ends exactly at the day's start", at(6, 10, 22), at(6, 11, 0), at(6, 11, 12), -1, 0},
      {"starts exactly at the day's end", at(6, 11, 0), at(6, 11, 2), at(6, 10, 12), -1, 0},
      {"90 minutes", at(6, 12, 9), at(6, 12, 10, 30), at(6, 12, 0), 5400, 1.5},
      // 00:00 to 05:00 on the spring day is four hours of elapsed time.
      {"the 23-hour day", at(3, 30, 0), at(3, 30, 5), at(3, 30, 12), 4 * 3600, 4},
      {"a whole 23-hour day", at(3, 29, 20), at(3, 31, 2), at(3, 30, 12), 23 * 3600, 23},
      {"a whole 25-hour day", at(10, 25, 20), at(10, 27, 2), at(10, 26, 12), 25 * 3600, 25},
      {"ends before it starts", at(6, 12, 10), at(6, 12, 9), at(6, 12, 0), 0, 0},
      {"running since this morning", at(11, 3, 9), std::nullopt, at(11, 3, 0), -1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = profile("Work");
    // Held until the end of the round: profileActivities gets only the profile and could not find
    // the session if this pointer were dropped.
    auto s = session(p, c.start, c.end);
    auto activities = DashboardActivityUtil::profileActivities(c.day, {p}, calendar);
    if (c.seconds < 0) {
      EXPECT_TRUE(activities.empty());
    } else {
      // An ASSERT, because the next lines index the first entry.
      ASSERT_EQ(activities.size(), 1u);
      EXPECT_DOUBLE_EQ(activities[0].totalTime, c.seconds);
      EXPECT_EQ(activities[0].sessionCount, 1);
    }
    EXPECT_DOUBLE_EQ(DashboardActivityUtil::focusTime(c.day, {s}, now, calendar), c.hours);
  }
}

TEST_F(DashboardActivityUtilTest, ProfilesAreListedLargestFirstKeepingTheirOrderOnTies) {
  auto a = profile("A"), b = profile("B"), c = profile("C"), idle = profile("Idle");
  // The profiles do not own their sessions; the store would.
  std::vector<BlockedProfileSession::Ptr> kept;
  kept.push_back(session(a, at(6, 12, 9), at(6, 12, 10)));
  kept.push_back(session(b, at(6, 12, 11), at(6, 12, 13)));
  kept.push_back(session(c, at(6, 12, 14), at(6, 12, 15)));
  kept.push_back(session(c, at(6, 12, 16), at(6, 12, 16, 30)));  // C: 90 minutes in two sessions
  kept.push_back(session(idle, at(6, 13, 9), at(6, 13, 10)));    // another day
  auto tie = profile("Tie");
  kept.push_back(session(tie, at(6, 12, 18), at(6, 12, 19)));

  // Totals for 12 June are A 60, Tie 60, C 60 + 30 = 90 and B 120 minutes. B goes in last and must
  // come out first, A stays ahead of Tie as in the input, and Idle drops out because its only
  // session is on the 13th.
  auto first =
      DashboardActivityUtil::profileActivities(at(6, 12, 12), {a, idle, tie, c, b}, calendar);
  std::vector<std::string> order;
  for (const auto& e : first)
    order.push_back(e.profile->name() + ":" + std::to_string(e.sessionCount));
  ASSERT_EQ(order, (std::vector<std::string>{"B:1", "C:2", "A:1", "Tie:1"}));

  auto second =
      DashboardActivityUtil::profileActivities(at(6, 12, 12), {a, idle, tie, c, b}, calendar);
  EXPECT_NE(first[0].id, second[0].id) << "every call makes new identities";
  EXPECT_TRUE(DashboardActivityUtil::profileActivities(at(6, 12, 12), {}, calendar).empty());
}

TEST_F(DashboardActivityUtilTest, RecentDaysEndTodayAndWeeksAreGroupsOfSeven) {
  // Counting back 27 days from 31 March gives 4 March. Taking 24 hours off the start of the 31st
  // would land on 23:00 of the 29th, because the 30th had only 23 hours; days[26] catches that.
  const Date now = at(3, 31, 15);  // the day after the clocks went forward
  auto days = DashboardActivityUtil::recentDays(28, now, calendar);
  ASSERT_EQ(days.size(), 28u);
  EXPECT_EQ(days.back(), at(3, 31, 0));
  EXPECT_EQ(days.front(), at(3, 4, 0));
  EXPECT_EQ(days[26], at(3, 30, 0)) << "day starts stay at midnight across the change";
  auto weeks = DashboardActivityUtil::weeks(days);
  ASSERT_EQ(weeks.size(), 4u);
  for (const auto& w : weeks) EXPECT_EQ(w.size(), 7u);

  // Ten days split into seven and three: the last group holds what is left and is not padded.
  auto ten = DashboardActivityUtil::weeks(DashboardActivityUtil::recentDays(10, now, calendar));
  ASSERT_EQ(ten.size(), 2u);
  EXPECT_EQ(ten[1].size(), 3u);
  EXPECT_TRUE(DashboardActivityUtil::recentDays(0, now, calendar).empty());
  EXPECT_TRUE(DashboardActivityUtil::weeks({}).empty());
}

// Days that begin after midnight (a clock change at 00:00 in Santiago and Havana) or that never
// were (Apia's 30 December 2011): each moment counts on exactly one day and each day is listed
// once. Moments are UTC, day starts taken from the system's zone database.
TEST_F(DashboardActivityUtilTest, DaysThatDoNotBeginAtMidnightCountEachMomentOnce) {
  using test::utc;
  struct Case {
    const char* what;
    const char* zone;
    Date start, end;
    Date day;        // any moment of the day asked about
    double seconds;  // that day's focus
  };
  // Santiago's Sunday runs from 04:00 UTC to 03:00 UTC on Monday; adding 24 hours to its start
  // would wrongly take in 03:15 to 03:45. Havana's Monday begins at 04:00 UTC and halves the
  // session of 03:30 to 04:30. In Apia the 31st follows the 29th at 10:00 UTC, which splits 09:00
  // to 11:00 into an hour each.
  const Case cases[] = {
      {"Santiago Monday 00:15-00:45 is Monday's", "America/Santiago", utc(2024, 9, 9, 3, 15),
       utc(2024, 9, 9, 3, 45), utc(2024, 9, 9, 15), 1800},
      {"and not Sunday's, which began at 01:00", "America/Santiago", utc(2024, 9, 9, 3, 15),
       utc(2024, 9, 9, 3, 45), utc(2024, 9, 8, 15), 0},
      {"Havana 23:30-00:30 after the change: half on Sunday", "America/Havana",
       utc(2010, 3, 15, 3, 30), utc(2010, 3, 15, 4, 30), utc(2010, 3, 14, 15), 1800},
      {"and half on Monday", "America/Havana", utc(2010, 3, 15, 3, 30), utc(2010, 3, 15, 4, 30),
       utc(2010, 3, 15, 15), 1800},
      {"Apia 29 December 23:00 to 31 December 01:00: an hour on the 29th", "Pacific/Apia",
       utc(2011, 12, 30, 9), utc(2011, 12, 30, 11), utc(2011, 12, 29, 22), 3600},
      {"and one on the 31st", "Pacific/Apia", utc(2011, 12, 30, 9), utc(2011, 12, 30, 11),
       utc(2011, 12, 30, 22), 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.zone + ")");
    // The fixture's zone is still Berlin, so a method that used the current zone instead of this
    // calendar would cut the days in the wrong place.
    const Calendar zoned(*foundation::TimeZone::named(c.zone), foundation::Locale("en_US"));
    auto p = profile("Work");
    auto s = session(p, c.start, c.end);
    // The session's own end serves as now, so nothing is cut off. Half an hour and one hour are
    // exact in a double, so plain equality holds after the conversion to seconds.
    EXPECT_EQ(DashboardActivityUtil::focusTime(c.day, {s}, c.end, zoned) * 3600, c.seconds);
    auto activities = DashboardActivityUtil::profileActivities(c.day, {p}, zoned);
    EXPECT_EQ(activities.empty() ? 0.0 : activities[0].totalTime, c.seconds);
  }
}

TEST_F(DashboardActivityUtilTest, RecentDaysListEveryDayThatWasOnce) {
  using test::utc;
  // Apia's midnight is 10:00 UTC on both sides of the skipped day, first ten hours behind UTC and
  // then fourteen ahead. So the entry of 10:00 UTC on the 30th is already the start of the local
  // 31st, and seven days reach back to the 25th.
  const Calendar apia(*foundation::TimeZone::named("Pacific/Apia"), foundation::Locale("en_US"));
  // From noon on 1 January 2012 back: 30 December 2011 was skipped.
  EXPECT_EQ(DashboardActivityUtil::recentDays(7, utc(2011, 12, 31, 22), apia),
            (std::vector<Date>{utc(2011, 12, 25, 10), utc(2011, 12, 26, 10), utc(2011, 12, 27, 10),
                               utc(2011, 12, 28, 10), utc(2011, 12, 29, 10), utc(2011, 12, 30, 10),
                               utc(2011, 12, 31, 10)}));
  // Midnight on the 7th is 04:00 UTC, 01:00 on the 8th is 04:00 UTC under the new offset, and
  // midnight on the 9th is 03:00 UTC.
  const Calendar santiago(*foundation::TimeZone::named("America/Santiago"),
                          foundation::Locale("en_US"));
  // Sunday 8 September 2024 begins at 01:00, the days around it at midnight.
  EXPECT_EQ(DashboardActivityUtil::recentDays(3, utc(2024, 9, 9, 15), santiago),
            (std::vector<Date>{utc(2024, 9, 7, 4), utc(2024, 9, 8, 4), utc(2024, 9, 9, 3)}));
}

}  // namespace
}  // namespace murvi
