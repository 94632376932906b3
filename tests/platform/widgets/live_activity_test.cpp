/*
 * Follows live activities from request through update to their end or the user's dismissal, on a
 * device directory of their own and a clock frozen at 5000. A small attributes type, with its JSON
 * conversions and a type name, is what the Activity template needs to store and list them. Leaving
 * the list does not erase an activity: its handle still answers for its content and state, and the
 * center still finds its record by identifier.
 */
#include "platform/widgets/live_activity.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::widgets {

struct TestAttributes {
  struct ContentState {
    int count = 0;
    bool operator==(const ContentState&) const = default;
  };
  std::string name;
};
// The conversions stand in the same namespace as the types because the JSON library finds them by
// argument-dependent lookup; inside the unnamed namespace below they would not belong to the
// types' own.
inline void to_json(foundation::Json& j, const TestAttributes& a) { j = {{"name", a.name}}; }
inline void from_json(const foundation::Json& j, TestAttributes& a) {
  a.name = j.at("name").get<std::string>();
}
inline void to_json(foundation::Json& j, const TestAttributes::ContentState& s) {
  j = {{"count", s.count}};
}
inline void from_json(const foundation::Json& j, TestAttributes::ContentState& s) {
  s.count = j.at("count").get<int>();
}

// Supplies the name stored as the record's attributesType, checked in the first test.
template <>
struct ActivityAttributesName<TestAttributes> {
  static constexpr const char* value = "TestAttributes";
};

namespace {

using foundation::Date;
using A = Activity<TestAttributes>;

class LiveActivityTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{Date(5000)};
};

TEST_F(LiveActivityTest, RequestedActivityIsListedWithItsAttributesAndUpdatedContent) {
  auto activity = A::request({"Work"}, {{1}, Date(6000), 0});
  activity.update({{2}, std::nullopt, 0});
  auto listed = A::activities();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id(), activity.id());
  EXPECT_EQ(listed[0].attributes().name, "Work");
  EXPECT_EQ(listed[0].content().count, 2);
  auto record = LiveActivityCenter::activity(activity.id());
  ASSERT_TRUE(record);
  // An update replaces the whole content, so the stale date of 6000 given at the request is gone,
  // not carried over.
  EXPECT_FALSE(record->content.staleDate);
  EXPECT_EQ(record->attributesType, "TestAttributes");
}

TEST_F(LiveActivityTest, EndingImmediatelyRemovesItWhileTheDefaultKeepsItForFourHours) {
  auto quick = A::request({"Quick"}, {{1}, std::nullopt, 0});
  auto slow = A::request({"Slow"}, {{1}, std::nullopt, 0});
  // The final content is stored even though the activity leaves the screen at once: its count
  // reads 9 afterwards.
  quick.end(ActivityContent<TestAttributes>{{9}, std::nullopt, 0},
            ActivityDismissalPolicy::immediate);
  slow.end(std::nullopt, ActivityDismissalPolicy::systemDefault);
  EXPECT_EQ(quick.activityState(), ActivityState::dismissed);
  EXPECT_EQ(quick.content().count, 9);
  auto listed = A::activities();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id(), slow.id());
  EXPECT_EQ(slow.activityState(), ActivityState::ended);
  // An ended activity takes no more updates.
  slow.update({{7}, std::nullopt, 0});
  EXPECT_EQ(slow.content().count, 1);
  // Advances by exactly the default period, so the activity must already be gone at the limit
  // itself, not just past it.
  foundation::Clock::advance(LiveActivityCenter::kDefaultDismissalSeconds);
  EXPECT_TRUE(A::activities().empty());
}

// The user's swipe on the Lock Screen takes a running activity, or an ended one still shown,
// away at once; its program then finds it dismissed and its updates go nowhere.
TEST_F(LiveActivityTest, TheUsersDismissalRemovesAnActivityStillOnScreenAtOnce) {
  auto running = A::request({"Running"}, {{1}, std::nullopt, 0});
  auto ended = A::request({"Ended"}, {{1}, std::nullopt, 0});
  auto kept = A::request({"Kept"}, {{1}, std::nullopt, 0});
  // Ended but still shown, so it can be dismissed by the user like the running one.
  ended.end(std::nullopt, ActivityDismissalPolicy::systemDefault);
  EXPECT_TRUE(LiveActivityCenter::dismiss(running.id()));
  EXPECT_TRUE(LiveActivityCenter::dismiss(ended.id()));
  for (const auto& gone : {running, ended}) {
    EXPECT_EQ(gone.activityState(), ActivityState::dismissed) << gone.attributes().name;
    // The frozen clock makes the moment of dismissal exact; for the ended activity it takes the
    // place of the later default.
    EXPECT_EQ(LiveActivityCenter::activity(gone.id())->dismissalDate, Date(5000));
  }
  auto listed = A::activities();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id(), kept.id());
  running.update({{7}, std::nullopt, 0});
  EXPECT_EQ(running.content().count, 1);
  // Nothing on screen with that identifier: nothing to dismiss.
  EXPECT_FALSE(LiveActivityCenter::dismiss(running.id()));
  // An unknown identifier gives false rather than an error.
  EXPECT_FALSE(LiveActivityCenter::dismiss("no such activity"));
  kept.end(std::nullopt, ActivityDismissalPolicy::systemDefault);
  foundation::Clock::advance(LiveActivityCenter::kDefaultDismissalSeconds);
  EXPECT_FALSE(LiveActivityCenter::dismiss(kept.id())) << "gone from the screen already";
  // Running out of time leaves the state at ended; the user's dismissal or an immediate end is
  // what makes it dismissed.
  EXPECT_EQ(kept.activityState(), ActivityState::ended);
}

TEST_F(LiveActivityTest, RequestIsRefusedWhileTheUserHasLiveActivitiesOff) {
  LiveActivityCenter::setActivitiesEnabled(false);
  EXPECT_FALSE(ActivityAuthorizationInfo().areActivitiesEnabled());
  EXPECT_THROW(A::request({"Work"}, {{1}, std::nullopt, 0}), ActivityAuthorizationError);
  // The refused request must leave no record behind.
  EXPECT_TRUE(LiveActivityCenter::activities().empty());
  LiveActivityCenter::setActivitiesEnabled(true);
  EXPECT_NO_THROW(A::request({"Work"}, {{1}, std::nullopt, 0}));
}

}  // namespace
}  // namespace platform::widgets
