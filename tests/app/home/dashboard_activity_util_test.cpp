#include "app/home/dashboard_activity_util.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/time_zone.h"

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
  Calendar calendar = Calendar::current();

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
    BlockedProfiles::Parameters in;
    in.name = name;
    return BlockedProfiles::create(in);
  }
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
    auto s = session(p, c.start, c.end);
    auto activities = DashboardActivityUtil::profileActivities(c.day, {p}, calendar);
    if (c.seconds < 0) {
      EXPECT_TRUE(activities.empty());
    } else {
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
  const Date now = at(3, 31, 15);  // the day after the clocks went forward
  auto days = DashboardActivityUtil::recentDays(28, now, calendar);
  ASSERT_EQ(days.size(), 28u);
  EXPECT_EQ(days.back(), at(3, 31, 0));
  EXPECT_EQ(days.front(), at(3, 4, 0));
  EXPECT_EQ(days[26], at(3, 30, 0)) << "day starts stay at midnight across the change";
  auto weeks = DashboardActivityUtil::weeks(days);
  ASSERT_EQ(weeks.size(), 4u);
  for (const auto& w : weeks) EXPECT_EQ(w.size(), 7u);

  auto ten = DashboardActivityUtil::weeks(DashboardActivityUtil::recentDays(10, now, calendar));
  ASSERT_EQ(ten.size(), 2u);
  EXPECT_EQ(ten[1].size(), 3u);
  EXPECT_TRUE(DashboardActivityUtil::recentDays(0, now, calendar).empty());
  EXPECT_TRUE(DashboardActivityUtil::weeks({}).empty());
}

}  // namespace
}  // namespace murvi
