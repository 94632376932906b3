// Starts and stops that do not ask the profile's own strategy: opened profile links, App
// Intents and the profile control. They go through the manual strategy (or the timer-and-manual
// strategy for a start with a duration) and never show a sheet.

#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/console.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

namespace {
constexpr const char* kManual = "ManualBlockingStrategy";
constexpr const char* kShortcutTimer = "ShortcutTimerBlockingStrategy";
constexpr const char* kFetchFailed = "Something went wrong fetching profile";
constexpr const char* kNoProfile = "Failed to find a profile stored locally that matches the tag";

std::string profileName(const BlockedProfileSession& session) {
  auto profile = session.blockedProfile();
  return profile ? profile->name() : std::string();
}
bool belongsTo(const BlockedProfileSession& session, const platform::foundation::UUID& id) {
  auto profile = session.blockedProfile();
  return profile && profile->id() == id;
}

// The profile's start settings as timer settings of the given length with the stop button
// shown: a session started from a shortcut must not hide its own stop button. The rest (a
// pause length, a temporary-access allowance) stays for the profile's own strategy. Settings
// that are not a JSON object hold nothing to keep and become plain timer settings.
platform::foundation::Data withTimerDuration(
    const std::optional<platform::foundation::Data>& stored, std::int64_t minutes) {
  using platform::foundation::Json;
  Json settings = Json::object();
  if (stored) {
    auto parsed = Json::parse(stored->begin(), stored->end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) settings = std::move(parsed);
  }
  settings["durationInMinutes"] = minutes;
  settings["hideStopButton"] = false;
  try {
    return platform::foundation::dataFromString(settings.dump());
  } catch (const Json::exception& e) {
    throw platform::foundation::EncodingError(e.what());
  }
}
}  // namespace

BlockedProfiles::Ptr StrategyManager::findProfileForBackground(const UUID& profileId,
                                                               ModelContext& context) {
  BlockedProfiles::Ptr profile;
  try {
    profile = BlockedProfiles::findProfile(profileId, context);
  } catch (const std::exception&) {
    errorMessage = std::string(kFetchFailed);
    return nullptr;
  }
  if (!profile) errorMessage = std::string(kNoProfile);
  return profile;
}

void StrategyManager::toggleSessionFromDeepLink(const std::string& profileId, const std::string&,
                                                ModelContext& context) {
  auto id = UUID::fromString(profileId);
  if (!id) {
    errorMessage = std::string("failed to parse profile in tag");
    return;
  }
  auto profile = findProfileForBackground(*id, context);
  if (!profile) return;
  auto strategy = getStrategyFromId(kManual);
  auto running = importAndFindRunning(context);
  if (!running) {
    wire(*strategy, context);
    strategy->startBlocking(context, profile, true);
    return;
  }
  // A link is how the system's own tag reading reaches the program, so it may end a session
  // without the profile's code; the profile's own guards still hold.
  if (!canStopSession(*running)) return;
  auto runningProfile = running->blockedProfile();
  if (runningProfile && runningProfile->disableBackgroundStops()) {
    std::string text = "profile: " + runningProfile->name() +
                       " has disable background stops enabled, not stopping it";
    platform::foundation::printLine(text);
    errorMessage = text;
    return;
  }
  wire(*strategy, context);
  strategy->stopBlocking(context, running);
  if (belongsTo(*running, *id)) return;
  platform::foundation::printLine("User is switching sessions from deep link");
  wire(*strategy, context);
  strategy->startBlocking(context, profile, true);
}

void StrategyManager::startSessionFromBackground(const UUID& profileId, ModelContext& context,
                                                 std::optional<std::int64_t> durationInMinutes) {
  auto profile = findProfileForBackground(profileId, context);
  if (!profile) return;
  auto running = importAndFindRunning(context);
  if (running) {
    platform::foundation::printLine("session is already active for profile: " +
                                    profileName(*running) + ", not starting a new one");
    return;
  }
  if (!durationInMinutes) {
    auto strategy = getStrategyFromId(kManual);
    wire(*strategy, context);
    strategy->startBlocking(context, profile, true);
    return;
  }
  if (*durationInMinutes < 15 || *durationInMinutes > 1440) {
    errorMessage = std::string("Duration must be between 15 and 1440 minutes");
    return;
  }
  try {
    profile->setStrategyData(withTimerDuration(profile->strategyData(), *durationInMinutes));
    profile->setUpdatedAt(platform::foundation::Clock::now());
    BlockedProfiles::updateSnapshot(*profile);
    try {
      context.save();
    } catch (const std::exception&) {
      errorMessage = std::string(kFetchFailed);
      return;
    }
  } catch (const platform::foundation::EncodingError&) {
    // Ignored: the profile keeps what it had, and the strategy reports missing settings itself.
  }
  auto strategy = getStrategyFromId(kShortcutTimer);
  wire(*strategy, context);
  strategy->startBlocking(context, profile, true);
}

void StrategyManager::stopSessionFromBackground(const UUID& profileId, ModelContext& context) {
  errorMessage = std::nullopt;
  auto profile = findProfileForBackground(profileId, context);
  if (!profile) return;
  auto strategy = getStrategyFromId(kManual);
  wire(*strategy, context);
  auto running = importAndFindRunning(context);
  std::string notActive =
      "session is not active for profile: " + profile->name() + ", not stopping it";
  if (!running) {
    platform::foundation::printLine(notActive);
    return;
  }
  if (!belongsTo(*running, profileId)) {
    platform::foundation::printLine(notActive);
    errorMessage = notActive;
    return;
  }
  if (profile->disableBackgroundStops()) {
    std::string text =
        "profile: " + profile->name() + " has disable background stops enabled, not stopping it";
    platform::foundation::printLine(text);
    errorMessage = text;
    return;
  }
  if (!canStopSession(*running)) return;
  strategy->stopBlocking(context, running);
}

void StrategyManager::setSessionActive(bool wanted, const UUID& profileId, ModelContext& context) {
  auto profile = BlockedProfiles::findProfile(profileId, context);
  if (!profile) throw MurviControlError::profileUnavailable();
  auto running = importAndFindRunning(context);
  bool thisRuns = running && belongsTo(*running, profileId);
  if (wanted) {
    if (thisRuns) return;
    if (running) throw MurviControlError::anotherProfileActive();
  } else {
    if (!thisRuns) return;
    if (profile->disableBackgroundStops()) throw MurviControlError::backgroundStopDisabled();
  }
  errorMessage = std::nullopt;
  if (wanted) {
    startSessionFromBackground(profileId, context, std::nullopt);
  } else {
    stopSessionFromBackground(profileId, context);
  }
  if (errorMessage.get()) throw MurviControlError::actionFailed(*errorMessage.get());
  context.save();
  auto now = importAndFindRunning(context);
  bool on = now && belongsTo(*now, profileId);
  if (on != wanted)
    throw MurviControlError::actionFailed("Murvi could not update the profile. Try again.");
}

}  // namespace murvi
