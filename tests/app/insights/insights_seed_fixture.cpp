// Puts a device into the states the insights and debug screens are looked at in, as the main
// program would leave them: `insights_seed_fixture --device DIR insights|temporary-access`.
// Test fixture only; never the product.

#include <iostream>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"
#include "platform/screentime/device_activity_center.h"

namespace {

using namespace murvi;
using platform::foundation::Clock;
using platform::foundation::Date;

// Inserts the profile and writes its snapshot, but does not save: main saves the context once,
// after the seeding. Strategy data set later needs a second updateSnapshot.
BlockedProfiles::Ptr addProfile(platform::data::ModelContext& context, const std::string& name,
                                const std::string& strategy, std::int64_t order) {
  BlockedProfiles::Parameters p;
  p.name = name;
  p.blockingStrategyId = strategy;
  p.order = order;
  p.enableBreaks = true;
  p.domains = std::vector<std::string>{"news.murvi.example"};
  auto profile = BlockedProfiles::create(p);
  context.insert(profile);
  BlockedProfiles::updateSnapshot(*profile);
  return profile;
}

// A break starts ten minutes into the session, and its length is also stored as the used seconds:
// 900 gives a break from 600 to 1500 s after the start. With 0 the break times stay unset.
void addSession(const BlockedProfiles::Ptr& profile, Date start, double seconds,
                double breakSeconds = 0) {
  auto s = BlockedProfileSession::create("manual", profile, false);
  s->setStartTime(start);
  s->setEndTime(start.addingTimeInterval(seconds));
  if (breakSeconds > 0) {
    s->setBreakStartTime(start.addingTimeInterval(600));
    s->setBreakEndTime(start.addingTimeInterval(600 + breakSeconds));
    s->setUsedBreakDurationInSeconds(breakSeconds);
  }
}

// Five weeks of sessions of different lengths before now, one over midnight, one with a break.
void seedInsights(platform::data::ModelContext& context) {
  const Date now = Clock::now();
  auto work = addProfile(context, "Deep Work", "ManualBlockingStrategy", 0);
  auto reading = addProfile(context, "Reading", "ManualBlockingStrategy", 1);
  for (int day = 1; day <= 35; ++day) {
    // Leaves out days 6, 12, 18, 24 and 30, so the charts have gaps and 30 sessions remain.
    if (day % 6 == 0) continue;
    const Date morning = now.addingTimeInterval(-day * 86400.0 - 1800);
    // The factor runs from 1 to 11, so lengths lie between 20 minutes (day 11) and 3 h 40 min (day
    // 2). Day 2 is long enough to hold the 15-minute break.
    addSession(work, morning, 1200.0 * ((day * 5) % 11 + 1), day == 2 ? 900 : 0);
  }
  // The hours given here need a clock at 09:00; seeded at 10:00 the session would run from 00:00
  // to 04:00 and cross no midnight.
  addSession(work, now.addingTimeInterval(-3 * 86400.0 + 14 * 3600), 4 * 3600);  // 23:00 to 03:00
  addSession(reading, now.addingTimeInterval(-86400.0 + 3600 * 10), 2700);
}

// A running temporary-access session with one grant and its interval.
void seedTemporaryAccess(platform::data::ModelContext& context) {
  const Date now = Clock::now();
  auto profile = addProfile(context, "Focus Shield", "NFCSoftUnblockBlockingStrategy", 0);
  const std::string settings = R"({"accessDurationInMinutes":10,"maximumUnblockCount":3})";
  profile->setStrategyData(platform::foundation::Data(settings.begin(), settings.end()));
  // Taken again because addProfile made its snapshot before the strategy data was set.
  BlockedProfiles::updateSnapshot(*profile);
  auto session = BlockedProfileSession::create("nfc-tag", profile, false);
  session->setStartTime(now.addingTimeInterval(-1500));
  // Follows setStartTime, so the shared snapshot carries the start of 25 minutes ago.
  SharedData::setActiveScheduleSession(session->snapshot());

  SoftUnblockSessionState state;
  state.sessionId = session->id();
  state.profileId = profile->id();
  state.maximumUnblockCount = 3;
  state.allowanceWindowStartedAt = session->startTime();
  SoftUnblockGrantStore::saveActiveSessionState(state);
  // Granted 2 minutes ago with 8 left, which together are the 10 minutes of
  // accessDurationInMinutes.
  SoftUnblockGrant grant{
      platform::foundation::UUID(),
      session->id(),
      profile->id(),
      SoftUnblockResource::application(
          platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")),
      now.addingTimeInterval(-120),
      now.addingTimeInterval(480)};
  SoftUnblockGrantStore::recordGrant(grant);
  state.usedUnblockCount = 1;
  // The state saved above did not yet have this count, so it is saved again with one of three
  // unblocks used.
  SoftUnblockGrantStore::saveActiveSessionState(state);

  // Fixed times, not derived from now: with a clock at 09:00 the grant runs from 08:58 to 09:08,
  // inside this window.
  platform::screentime::DeviceActivitySchedule window;
  window.intervalStart.hour = 8, window.intervalStart.minute = 58;
  window.intervalEnd.hour = 9, window.intervalEnd.minute = 15;
  platform::screentime::DeviceActivityCenter().startMonitoring(
      platform::screentime::DeviceActivityName(
          "SoftUnblockGrantTimerActivity:" + profile->id().uuidString() + "|" + session->id() +
          "|" + grant.id.uuidString()),
      window);
}

}  // namespace

int main(int argc, char** argv) {
  auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  // With the device option taken out, the program name and the state to seed remain.
  if (args.size() != 2) {
    std::cerr << "usage: insights_seed_fixture --device DIR insights|temporary-access\n";
    return 2;
  }
  auto container = openModelContainer();
  auto& context = container->mainContext();
  if (args[1] == "insights") {
    seedInsights(context);
  } else {
    seedTemporaryAccess(context);
  }
  context.save();
  // Screen Time access given and the introduction seen, as after a first run.
  platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
  platform::foundation::UserDefaults::standard().set("showIntroScreen", false);
  return 0;
}
