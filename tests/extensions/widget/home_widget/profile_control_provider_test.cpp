/*
 * Checks how the profile widget turns stored profiles and sessions into one entry, and that entry
 * into a timeline. loadEntry picks the profile, finds the running session and sums the focus time
 * per day; makeTimeline then spreads the entry over the moments at which its timer reaches a whole
 * minute and sets the time of the next load. The timeline tests build their entries by hand and
 * need no store. In the store tests the current time is Monday 6 January at 10:00, which the day
 * indexes and reload times rely on.
 */
#include "extensions/widget/home_widget/profile_control_provider.h"

#include <gtest/gtest.h>

#include "core/model/blocked_profile_session.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi {
namespace {

using namespace murvi::testing;
using platform::foundation::Date;

Date clockTime(int h, int m, int s) { return at(h, m, s); }

std::vector<Date> dates(const platform::widgets::Timeline<ProfileWidgetEntry>& t) {
  std::vector<Date> out;
  for (const auto& e : t.entries) out.push_back(e.date);
  return out;
}

// The entry's selected id is the session's own profile, so the session counts as that of the shown
// profile. A missing end makes the timer count up.
ProfileWidgetEntry shownRunning(Date date, Date start, std::optional<Date> end) {
  ProfileWidgetEntry e;
  e.date = date;
  auto id = platform::foundation::UUID();
  e.selectedProfileId = id.uuidString();
  WidgetSessionInfo s;
  s.blockedProfileId = id;
  s.startTime = start;
  s.expectedEndTime = end;
  e.activeSession = s;
  return e;
}

TEST(ProfileTimelineTest, CountdownGetsAnEntryPerWholeMinuteLeftAndOneAtItsEnd) {
  // At 12:07:30 there are 2:30 left. Entries fall where the remaining time is whole, 2:00 at 12:08
  // and 1:00 at 12:09, and then at the end itself, which is also the reload time.
  auto t = ProfileControlProvider::makeTimeline(
      shownRunning(clockTime(12, 7, 30), clockTime(11, 0, 0), clockTime(12, 10, 0)));
  EXPECT_EQ(dates(t), (std::vector<Date>{clockTime(12, 7, 30), clockTime(12, 8, 0),
                                         clockTime(12, 9, 0), clockTime(12, 10, 0)}));
  EXPECT_EQ(t.policy, platform::widgets::TimelineReloadPolicy::after(clockTime(12, 10, 0)));
  // Reaching the planned end does not end the session, so even the last entry still says Focusing.
  for (const auto& e : t.entries) EXPECT_EQ(e.statusText(), "Focusing");
}

TEST(ProfileTimelineTest, CountUpGetsAnEntryPerWholeMinuteSinceTheStartUntilTheReload) {
  // At 9:05:00 the session has run for 4:45, so its next whole minute comes at 9:05:15. The series
  // stops at 9:09:15 because 9:10:15 would lie past the reload, which is five minutes after the
  // entry's date.
  auto t = ProfileControlProvider::makeTimeline(
      shownRunning(clockTime(9, 5, 0), clockTime(9, 0, 15), std::nullopt));
  EXPECT_EQ(dates(t),
            (std::vector<Date>{clockTime(9, 5, 0), clockTime(9, 5, 15), clockTime(9, 6, 15),
                               clockTime(9, 7, 15), clockTime(9, 8, 15), clockTime(9, 9, 15)}));
  EXPECT_EQ(t.policy, platform::widgets::TimelineReloadPolicy::after(clockTime(9, 10, 0)));
}

TEST(ProfileTimelineTest, PassedEndOrIdleProfileGiveOneEntry) {
  // An end equal to the entry's date leaves nothing to count down, so only the current entry
  // remains and the reload comes five minutes later. An idle profile waits fifteen.
  auto passed = ProfileControlProvider::makeTimeline(
      shownRunning(clockTime(12, 0, 0), clockTime(11, 0, 0), clockTime(12, 0, 0)));
  EXPECT_EQ(dates(passed), std::vector<Date>{clockTime(12, 0, 0)});
  EXPECT_EQ(passed.policy, platform::widgets::TimelineReloadPolicy::after(clockTime(12, 5, 0)));
  ProfileWidgetEntry idle;
  idle.date = clockTime(12, 0, 0);
  auto t = ProfileControlProvider::makeTimeline(idle);
  EXPECT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.policy, platform::widgets::TimelineReloadPolicy::after(clockTime(12, 15, 0)));
}

class ProviderStoreTest : public ModelStoreTest {
 protected:
  // This locale starts the week on Sunday, which puts Monday at week[1].
  platform::foundation::ScopedLocale locale{"en_US"};
  ProfileControlProvider provider;

  ProfileSelectionIntent configured(
      const std::optional<BlockedProfiles::Ptr>& profile = std::nullopt) {
    ProfileSelectionIntent intent;
    if (profile)
      intent.profile = WidgetProfileEntity{(*profile)->id().uuidString(), (*profile)->name()};
    return intent;
  }
  BlockedProfileSession::Ptr addSession(const BlockedProfiles::Ptr& p, Date start,
                                        std::optional<Date> end) {
    auto s = BlockedProfileSession::create("tag", p, false);
    s->setStartTime(start);
    s->setEndTime(end);
    return s;
  }
  // Saves first, so that the provider finds the changes the test has made through its own context.
  ProfileWidgetEntry load(const ProfileSelectionIntent& intent) {
    context().save();
    return provider.loadEntry(intent);
  }
};

TEST_F(ProviderStoreTest, WithoutProfilesTheWidgetAsksToCreateOne) {
  auto e = load(configured());
  EXPECT_EQ(e.statusText(), "Create a profile");
  EXPECT_EQ(e.selectedProfileId, std::nullopt);
  EXPECT_EQ(e.deepLinkURL, std::nullopt);
  EXPECT_EQ(e.profileInfo, std::nullopt);
  EXPECT_EQ(e.focusMessage, "Make room for what matters.");
  EXPECT_EQ(e.activity.week.size(), 7u);
  EXPECT_EQ(ProfileControlProvider::makeTimeline(e).entries.size(), 1u);
}

TEST_F(ProviderStoreTest, ChoosesTheConfiguredThenTheRunningThenTheLatestChangedProfile) {
  auto a = addProfile("A");
  auto b = addProfile("B");
  // a was changed later than b, so it is the choice when nothing is configured or running.
  a->setUpdatedAt(at(9));
  b->setUpdatedAt(at(8));
  a->setCustomReminderMessage(std::string(""));
  EXPECT_EQ(load(configured()).profileName, "A");
  EXPECT_EQ(load(configured()).focusMessage, "");  // an empty message is still a message

  // b's open session outranks a's later change. From 9:30 to 10:00 it has lasted 1800 seconds.
  addSession(b, at(9, 30), std::nullopt);
  auto running = load(configured());
  EXPECT_EQ(running.profileName, "B");
  EXPECT_EQ(running.statusText(), "Focusing");
  EXPECT_EQ(running.activity.week[1].duration, 1800);  // Monday, counted up to now

  // A configured profile comes before the running one. b's session then only changes the status
  // text, and the reload comes after fifteen minutes as for an idle profile.
  auto other = load(configured(a));
  EXPECT_EQ(other.profileName, "A");
  EXPECT_EQ(other.statusText(), "Another profile active");
  EXPECT_EQ(ProfileControlProvider::makeTimeline(other).policy,
            platform::widgets::TimelineReloadPolicy::after(at(10, 15)));

  ProfileSelectionIntent gone;
  gone.profile = WidgetProfileEntity{platform::foundation::UUID().uuidString(), "Gone"};
  EXPECT_EQ(load(gone).selectedProfileId, std::nullopt);  // no fallback to another profile
  EXPECT_EQ(load(gone).statusText(), "Another profile active");
  // An id that does not parse is handled like one whose profile is gone.
  gone.profile->id = "not a uuid";
  EXPECT_EQ(load(gone).selectedProfileId, std::nullopt);
}

TEST_F(ProviderStoreTest, CountsTheShownProfilesSessionsThatReachIntoTheWeekOrMonth) {
  auto a = addProfile("A");
  auto b = addProfile("B");
  // The month began on Wednesday 1 January, before the week (from Sunday the 5th).
  addSession(a, at(23, 0, 0, -6), at(1, 0, 0, -5));  // from 31 December into the 1st
  addSession(a, at(23, 0, 0, -7), at(0, 0, 0, -5));  // ends exactly at the window start
  addSession(a, at(8), at(9));                       // Monday
  addSession(b, at(8), at(9, 30));                   // another profile's
  addSession(a, at(10), at(11));                     // starts at the entry's date
  auto e = load(configured(a));
  // Day offset -5 is 1 January, which is month[0]. Of the first session only the hour after
  // midnight counts there, and the one that ends at midnight adds nothing.
  EXPECT_EQ(e.activity.month[0].duration, 3600);
  // The session from 8:00 to 9:00 alone makes up Monday's hour. The one from 10:00 begins only at
  // the entry's date, so none of it has passed yet.
  EXPECT_EQ(e.activity.week[1].duration, 3600);
  EXPECT_EQ(e.activity.month[5].duration, 3600);
  EXPECT_EQ(e.selectedProfileId, a->id().uuidString());
  EXPECT_EQ(e.deepLinkURL, "https://murvi.example/navigate/" + a->id().uuidString());
  // The session from 10:00 to 11:00 has an end set, so it does not count as running although that
  // end is still an hour ahead.
  EXPECT_EQ(e.statusText(), "Open profile");
}

TEST_F(ProviderStoreTest, AStoreErrorIsLoggedAndGivesTheFallbackEntry) {
  auto saved = ProfileControlProvider::storeOpener();
  ProfileControlProvider::storeOpener() = []() -> std::unique_ptr<platform::data::ModelContainer> {
    throw platform::data::ModelError("disk I/O error");
  };
  ProfileSelectionIntent intent;
  // The period comes from the intent and not from the store, so the fallback entry can still carry
  // it.
  intent.activityPeriod = WidgetActivityPeriod::month;
  auto e = provider.loadEntry(intent);
  // Put back before the checks, since a failed ASSERT returns from the test at once and would
  // leave the throwing opener in place for later tests.
  ProfileControlProvider::storeOpener() = saved;

  EXPECT_TRUE(e.isDataUnavailable);
  EXPECT_EQ(e.statusText(), "Open Murvi to refresh");
  EXPECT_EQ(e.launchURL(), "murvi://");
  EXPECT_EQ(e.profileName, "Murvi");
  EXPECT_EQ(e.activityPeriod, WidgetActivityPeriod::month);
  EXPECT_EQ(e.themeColor, (ThemeColor{0.537, 0.31, 0.639, 1.0}));
  auto log = platform::foundation::readLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().message, "Unable to read widget data: disk I/O error");
  EXPECT_EQ(log.back().category, "Widget");
  EXPECT_EQ(log.back().level, "error");
}

TEST_F(ProviderStoreTest, ProfileQueryListsByNameAndResolvesInRequestOrder) {
  auto beta = addProfile("beta");
  auto alpha = addProfile("Alpha");
  addProfile("gamma");
  context().save();
  WidgetProfileQuery query;
  std::vector<std::string> names;
  for (const auto& e : query.suggestedEntities()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(query.defaultResult()->name, "Alpha");
  auto lower = alpha->id().uuidString();
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
  // The unknown id is dropped and the lower-case repeat of Alpha's id adds no second Alpha, so
  // four requests give two entities, in the order asked.
  auto found =
      query.entitiesFor({beta->id().uuidString(), "unknown", alpha->id().uuidString(), lower});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "beta");
  EXPECT_EQ(found[1].name, "Alpha");
}

}  // namespace
}  // namespace murvi
