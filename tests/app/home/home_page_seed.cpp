// Puts the profiles and the focus history of the home screen's page tests into a device's
// store before the phone starts: the page has no other way yet to create profiles.
//
//   home_page_seed DEVICE_DIR [six | MORE | named NAME...]
//
// "six" adds a sixth profile, with a longer name, for the list at the phone's width; MORE adds
// that many plain profiles after them ("Extra 1", "Extra 2", ...), for a long list; "named"
// adds one plain profile of each name given, in order.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/token.h"

namespace {

namespace foundation = platform::foundation;
using murvi::BlockedProfiles;
using murvi::BlockedProfileSession;

BlockedProfiles::Ptr add(platform::data::ModelContext& context, BlockedProfiles::Parameters in) {
  auto profile = BlockedProfiles::create(in);
  context.insert(profile);
  return profile;
}

// A completed session `daysAgo` days back, starting at `hour` device time for `minutes`.
void addSession(platform::data::ModelContext& context, const BlockedProfiles::Ptr& profile,
                int daysAgo, double hour, double minutes) {
  auto start = foundation::Clock::now().addingTimeInterval(-daysAgo * 86400.0 + (hour - 9) * 3600);
  auto session = BlockedProfileSession::create("seed", profile, false);
  session->setStartTime(start);
  session->setEndTime(start.addingTimeInterval(minutes * 60));
  context.insert(session);
}

}  // namespace

int main(int argc, char** argv) {
  const bool six = argc == 3 && std::string(argv[2]) == "six";
  const bool named = argc >= 3 && std::string(argv[2]) == "named";
  if (argc != 2 && argc != 3 && !named) {
    std::fprintf(stderr, "usage: home_page_seed DEVICE_DIR [six | MORE | named NAME...]\n");
    return 2;
  }
  try {
    foundation::DeviceDirectory::use(argv[1]);
    auto container = murvi::openModelContainer();
    auto& context = container->mainContext();
    using platform::screentime::ApplicationToken;

    BlockedProfiles::Parameters work;
    work.name = "Deep Work";
    work.blockingStrategyId = "ManualBlockingStrategy";
    work.askForStartSettings = false;
    work.enableBreaks = true;
    work.selectedActivity.applicationTokens = {
        ApplicationToken::forIdentifier("com.example.chatterbox"),
        ApplicationToken::forIdentifier("com.example.clipstream")};
    work.domains = std::vector<std::string>{"news.example"};
    auto deepWork = add(context, work);

    BlockedProfiles::Parameters reading;
    reading.name = "Reading";
    reading.blockingStrategyId = "QRCodeBlockingStrategy";
    reading.askForStartSettings = false;
    reading.order = 1;
    auto readingProfile = add(context, reading);

    BlockedProfiles::Parameters workout;
    workout.name = "Workout";
    workout.blockingStrategyId = "ShortcutTimerBlockingStrategy";
    workout.askForStartSettings = true;
    workout.order = 2;
    add(context, workout);

    BlockedProfiles::Parameters evening;
    evening.name = "Evening";
    evening.blockingStrategyId = "ManualBlockingStrategy";
    evening.askForStartSettings = false;
    evening.order = 3;
    evening.schedule = murvi::BlockedProfileSchedule{
        {murvi::Weekday::monday, murvi::Weekday::tuesday}, 18, 0, 22, 0};
    auto eveningProfile = add(context, evening);

    BlockedProfiles::Parameters pause;
    pause.name = "Focus Pause";
    pause.blockingStrategyId = "QRPauseTimerBlockingStrategy";
    pause.askForStartSettings = false;
    pause.strategyData = foundation::dataFromString(R"({"pauseDurationInMinutes":15})");
    pause.order = 4;
    add(context, pause);

    if (six) {
      BlockedProfiles::Parameters detox;
      detox.name = "Social Media Detox";
      detox.blockingStrategyId = "NFCTimerBlockingStrategy";
      detox.order = 5;
      detox.enableStrictMode = true;
      detox.selectedActivity.applicationTokens = {
          ApplicationToken::forIdentifier("com.example.chatterbox"),
          ApplicationToken::forIdentifier("com.example.clipstream"),
          ApplicationToken::forIdentifier("com.example.photogram")};
      detox.domains = std::vector<std::string>{"news.example", "video.example"};
      add(context, detox);
    }

    // Four weeks of history in every shade of the heatmap.
    const double minutes[] = {0, 45, 130, 200, 320, 0, 75, 240, 30, 0, 180, 360, 90, 0};
    for (int day = 1; day < 28; ++day) {
      double m = minutes[day % 14];
      if (m > 0) addSession(context, deepWork, day, 8, m);
      if (day % 3 == 0) addSession(context, readingProfile, day, 20, 40);
    }
    addSession(context, deepWork, 0, 6, 60);  // earlier today

    const int more = argc == 3 && !named ? std::atoi(argv[2]) : 0;
    for (int i = 1; i <= more; ++i) {
      BlockedProfiles::Parameters extra;
      extra.name = "Extra " + std::to_string(i);
      extra.blockingStrategyId = "ManualBlockingStrategy";
      extra.askForStartSettings = false;
      extra.order = 4 + i;
      add(context, extra);
    }
    for (int i = 3; named && i < argc; ++i) {
      BlockedProfiles::Parameters plain;
      plain.name = argv[i];
      plain.blockingStrategyId = "ManualBlockingStrategy";
      plain.askForStartSettings = false;
      plain.order = 4 + i;
      add(context, plain);
    }
    context.save();
    // The record the monitor reads when the schedule's interval begins, which the app writes
    // whenever it saves a profile.
    BlockedProfiles::updateSnapshot(*eveningProfile);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "home_page_seed: %s\n", error.what());
    return 1;
  }
}
