// Puts a device into the states the widget panels are looked at in, as the main program would
// leave them: `widget_seed_fixture --device DIR profiles|long-name|running|break|paused|idle`,
// or `named NAME...` for more profiles of these names, and `break NAME` for a break of the
// profile of that name.
// Test fixture only; never the product.

#include <iostream>
#include <string>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/murvi_widget_attributes.h"
#include "core/model/shared_data.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "platform/widgets/live_activity.h"

namespace {

using namespace murvi;
using platform::foundation::Clock;
using platform::foundation::Date;
namespace widgets = platform::widgets;

BlockedProfiles::Ptr profileNamed(platform::data::ModelContext& context, const std::string& name) {
  for (const auto& p : BlockedProfiles::fetchProfiles(context)) {
    if (p->name() == name) return p;
  }
  return nullptr;
}

void seedProfiles(platform::data::ModelContext& context, std::vector<std::string> names) {
  Date now = Clock::now();
  for (const auto& name : names) {
    BlockedProfiles::Parameters p;
    p.name = name;
    p.blockingStrategyId = "ManualBlockingStrategy";
    p.enableBreaks = true;
    p.enableLiveActivity = true;
    p.customReminderMessage = std::string("Stay with the page.");
    auto profile = BlockedProfiles::create(p);
    context.insert(profile);
    BlockedProfiles::updateSnapshot(*profile);
    // A week of morning sessions of different lengths.
    for (int day = 1; day <= 9; ++day) {
      auto s = BlockedProfileSession::create("manual", profile, false);
      s->setStartTime(now.addingTimeInterval(-day * 86400.0 - 3600));
      s->setEndTime(now.addingTimeInterval(-day * 86400.0 - 3600 + 900.0 * ((day * 7) % 9 + 1)));
    }
  }
}

// The app runs beside this fixture and reads both stores when it likes: the store's end is saved
// first, and the app group's record ends as another program ends it, so an app that read the
// running session a moment before never writes it back.
void endRunning(platform::data::ModelContext& context) {
  for (const auto& s : context.fetch<BlockedProfileSession>()) {
    if (!s->endTime()) s->setEndTime(Clock::now());
  }
  context.save();
  if (auto running = SharedData::activeScheduleSession()) SharedData::endActiveSession(running->id);
  for (const auto& a : widgets::LiveActivityCenter::activities()) {
    widgets::LiveActivityCenter::end(a.id, std::nullopt,
                                     widgets::ActivityDismissalPolicy::immediate);
  }
}

void seedSession(platform::data::ModelContext& context, const std::string& state,
                 const std::string& name = "Deep work") {
  endRunning(context);
  auto profile = profileNamed(context, name);
  if (!profile) throw std::runtime_error("run `profiles` first");
  profile->setBlockingStrategyId(std::string("NFCTimerBlockingStrategy"));
  profile->setStrategyData(
      platform::foundation::dataFromString(R"({"durationInMinutes":50,"hideStopButton":false})"));
  Date now = Clock::now();
  auto s = BlockedProfileSession::create("NFCTimerBlockingStrategy", profile, false);
  s->setStartTime(now.addingTimeInterval(-20 * 60 - 25));
  if (state == "break") s->setBreakStartTime(now.addingTimeInterval(-4 * 60));
  if (state == "paused") s->setPauseStartTime(now.addingTimeInterval(-2 * 60));
  context.save();
  SharedData::setActiveScheduleSession(s->snapshot());

  MurviWidgetAttributes attributes{profile->name(), "Stay with the page."};
  MurviWidgetAttributes::ContentState content;
  content.startTime = s->startTime();
  content.isBreakActive = state == "break";
  content.breakStartTime = s->breakStartTime();
  content.isPauseActive = state == "paused";
  content.pauseStartTime = s->pauseStartTime();
  content.expectedEndTime = state == "running" ? s->expectedEndDate() : s->pauseOrBreakEndDate();
  content.themeColorName = std::string("Grimace Purple");
  widgets::LiveActivityCenter::request("MurviWidgetAttributes",
                                       platform::foundation::Json(attributes),
                                       {platform::foundation::Json(content), std::nullopt, 0});
}

}  // namespace

int main(int argc, char** argv) {
  auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
  const bool named = args.size() >= 3 && args[1] == "named";
  const bool namedBreak = args.size() == 3 && args[1] == "break";
  if (args.size() != 2 && !named && !namedBreak) {
    std::cerr << "usage: widget_seed_fixture --device DIR "
                 "profiles|long-name|running|break|paused|idle | named NAME... | break NAME\n";
    return 2;
  }
  auto container = openModelContainer();
  auto& context = container->mainContext();
  if (named) {
    seedProfiles(context, {args.begin() + 2, args.end()});
  } else if (namedBreak) {
    seedSession(context, "break", args[2]);
  } else if (args[1] == "profiles") {
    seedProfiles(context, {"Deep work", "Reading"});
  } else if (args[1] == "long-name") {
    seedProfiles(context, {"Thesis Writing Before Breakfast"});
  } else if (args[1] == "idle") {
    endRunning(context);
  } else {
    seedSession(context, args[1]);
  }
  context.save();
  widgets::WidgetReloadLog::append(widgets::ReloadRequest::Target::timeline, std::nullopt);
  widgets::WidgetReloadLog::append(widgets::ReloadRequest::Target::control, std::nullopt);
  return 0;
}
