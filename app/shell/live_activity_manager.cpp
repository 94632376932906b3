/*
 * Keeps at most one Live Activity in hand and mirrors its identifier, its session and the last
 * dismissed session in the standard defaults. startActivity is the deciding path: it drops an
 * activity that is no longer active, refuses a dismissed session, takes back a stored activity,
 * and then either updates what is running or requests a new one. Updates share sendUpdate, which
 * builds the content at once and posts the sending to the main run loop. Ending posts its work
 * too, but forgets the activity immediately.
 */
#include "app/shell/live_activity_manager.h"

#include <iostream>
#include <random>

#include "app/session/motivational_messages.h"
#include "core/theme/theme_color_table.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {

using platform::foundation::Clock;
using platform::foundation::RunLoop;
using platform::foundation::UserDefaults;
namespace widgets = platform::widgets;

namespace {

// The expected end travels twice, inside the state and beside it, so during a break or pause both
// carry the end of that interval.
widgets::ActivityContent<MurviWidgetAttributes> contentOf(
    const MurviWidgetAttributes::ContentState& state) {
  return {state, state.expectedEndTime, 0};
}

// Whether the activity was started for a profile other than the session's.
bool namesAnotherProfile(const LiveActivityManager::MurviActivity& activity,
                         const BlockedProfileSession::Ptr& session) {
  auto profile = session ? session->blockedProfile() : nullptr;
  // Without a session or profile there is nothing to compare, so the running activity counts as
  // matching and is kept.
  if (!profile) return false;
  try {
    return activity.attributes().name != profile->name();
  } catch (const std::exception&) {
    // Ignored: an activity the system no longer has is updated in vain, as before.
    return false;
  }
}

bool activitiesEnabled() { return widgets::ActivityAuthorizationInfo().areActivitiesEnabled(); }

}  // namespace

LiveActivityManager& LiveActivityManager::shared() {
  static LiveActivityManager manager;
  return manager;
}

LiveActivityManager::LiveActivityManager() { restoreActivity(); }

std::string LiveActivityManager::storedActivityId() const {
  return UserDefaults::standard().string(kStoredActivityIdKey).value_or("");
}

void LiveActivityManager::setStoredActivityId(const std::string& id) {
  UserDefaults::standard().set(kStoredActivityIdKey, platform::foundation::DefaultsValue(id));
}

std::optional<std::string> LiveActivityManager::storedText(const char* key) {
  return UserDefaults::standard().string(key);
}

void LiveActivityManager::setStoredText(const char* key, const std::optional<std::string>& value) {
  if (value)
    UserDefaults::standard().set(key, platform::foundation::DefaultsValue(*value));
  else
    UserDefaults::standard().removeObject(key);
}

// Moves the shown session's id to the dismissed key: with "A" stored as shown, "A" becomes the
// dismissed one and the shown key is removed. With no shown id, the earlier dismissed id stays as
// it was.
void LiveActivityManager::rememberDismissed() {
  if (auto shown = storedText(kActivitySessionIdKey)) setStoredText(kDismissedSessionIdKey, shown);
  setStoredText(kActivitySessionIdKey, std::nullopt);
}

// Looks for the stored identifier among the activities the system lists. When activities are
// disabled it returns before touching the stored values, so the identifier survives for a later
// attempt.
void LiveActivityManager::restoreActivity() {
  if (!activitiesEnabled()) return;
  std::string stored = storedActivityId();
  if (stored.empty()) return;
  for (const auto& activity : MurviActivity::activities()) {
    if (activity.id() == stored) {
      currentActivity = activity;
      std::cout << "Restored existing Live Activity with ID: " << activity.id() << std::endl;
      return;
    }
  }
  std::cout << "No existing activity found with saved ID, removing reference" << std::endl;
  setStoredActivityId("");
  // Gone while the program was not running: the user dismissed it, or it ended elsewhere.
  rememberDismissed();
}

void LiveActivityManager::startActivity(const BlockedProfileSession::Ptr& session) {
  if (!activitiesEnabled()) {
    std::cout << "Live Activities are not supported on this device" << std::endl;
    return;
  }
  // The user can dismiss an activity on the lock screen, and another program can end it: one
  // the system no longer shows would take every update in vain while the lock screen stays empty.
  // Gone during its own session, it stays gone for that session: the next one gets a new one.
  if (auto held = currentActivity.get();
      held && held->activityState() != widgets::ActivityState::active) {
    // The stored identifier must go before restoreActivity runs further down, or that call could
    // take the same inactive activity back from the system's list.
    setStoredActivityId("");
    currentActivity = std::nullopt;
    rememberDismissed();
  }
  // An absent dismissed id never equals a session id, so only a recorded dismissal of this very
  // session stops here; a null session passes on.
  if (session && storedText(kDismissedSessionIdKey) == session->id()) {
    std::cout << "Live Activity was dismissed for this session" << std::endl;
    return;
  }
  if (!currentActivity.get()) restoreActivity();
  // An activity's attributes never change: one left from another profile's session (a schedule
  // that ended it and started its own) would go on naming that profile, so it gives way to a
  // new one.
  if (auto running = currentActivity.get(); running && namesAnotherProfile(*running, session))
    endActivity();
  if (currentActivity.get()) {
    std::cout << "Live Activity is already running, will update instead" << std::endl;
    // A running activity taken back after a launch belongs to the session it is updated for.
    if (session) setStoredText(kActivitySessionIdKey, session->id());
    updateActivity(session);
    return;
  }
  // A null session ends up here as a null profile and takes the same exit as a profile with the
  // activity switched off. Past this check the session can be dereferenced.
  auto profile = session ? session->blockedProfile() : nullptr;
  if (!profile || !profile->enableLiveActivity()) {
    std::cout << "Activity is disabled for profile" << std::endl;
    return;
  }
  static std::mt19937 random{std::random_device{}()};
  const auto& messages = motivationalMessages();
  // Both bounds are inclusive, hence the minus one: five messages give indexes 0 to 4. The list
  // must not be empty, since zero minus one would wrap to a huge bound.
  std::uniform_int_distribution<std::size_t> pick(0, messages.size() - 1);
  MurviWidgetAttributes attributes{profile->name(), std::string(messages[pick(random)])};
  // The request comes first, so if it throws, neither the held activity nor the stored ids change.
  try {
    auto activity = MurviActivity::request(attributes, contentOf(makeContentState(*session)));
    currentActivity = activity;
    setStoredActivityId(activity.id());
    setStoredText(kActivitySessionIdKey, session->id());
    std::cout << "Started Live Activity with ID: " << activity.id()
              << " for profile: " << profile->name() << std::endl;
  } catch (const std::exception& error) {
    std::cout << "Error starting Live Activity: " << error.what() << std::endl;
  }
}

void LiveActivityManager::sendUpdate(
    const BlockedProfileSession::Ptr& session, const char* missingLine,
    std::function<std::string(const BlockedProfileSession&, const std::string&)> done) {
  if (!currentActivity.get() || !session) {
    std::cout << missingLine << std::endl;
    return;
  }
  // The task gets its own copy of the activity, because endActivity may clear currentActivity
  // before the task runs. The content is likewise fixed now, while the console line reads the
  // session when the task runs.
  auto activity = *currentActivity.get();
  auto content = contentOf(makeContentState(*session));
  RunLoop::main().post([activity, content, session, done = std::move(done)] {
    activity.update(content);
    std::cout << done(*session, activity.id()) << std::endl;
  });
}

void LiveActivityManager::updateActivity(const BlockedProfileSession::Ptr& session) {
  sendUpdate(session, "No Live Activity to update",
             [](const BlockedProfileSession&, const std::string& id) {
               return "Updated Live Activity with ID: " + id;
             });
}

void LiveActivityManager::updateBreakState(const BlockedProfileSession::Ptr& session) {
  sendUpdate(session, "No Live Activity to update for break state",
             [](const BlockedProfileSession& s, const std::string&) {
               return std::string("Updated Live Activity break state: ") +
                      (s.isBreakActive() ? "true" : "false");
             });
}

void LiveActivityManager::updatePauseState(const BlockedProfileSession::Ptr& session) {
  sendUpdate(session, "No Live Activity to update for pause state",
             [](const BlockedProfileSession& s, const std::string&) {
               return std::string("Updated Live Activity pause state: ") +
                      (s.isPauseActive() ? "true" : "false");
             });
}

void LiveActivityManager::endActivity() {
  if (!currentActivity.get()) {
    std::cout << "No Live Activity to end" << std::endl;
    return;
  }
  // No session is at hand here, so the final content is a default state with only the start time
  // set.
  MurviWidgetAttributes::ContentState cleared;
  cleared.startTime = Clock::now();
  widgets::ActivityContent<MurviWidgetAttributes> content{cleared, std::nullopt, 0};
  auto activity = *currentActivity.get();
  RunLoop::main().post([activity, content] {
    activity.end(content, widgets::ActivityDismissalPolicy::immediate);
    std::cout << "Ended Live Activity" << std::endl;
  });
  // Forgotten without waiting for the posted task, so startActivity can end another profile's
  // activity and request a new one in the same call. The session id is removed rather than passed
  // to rememberDismissed, because an end made by the program is not a dismissal.
  setStoredActivityId("");
  currentActivity = std::nullopt;
  setStoredText(kActivitySessionIdKey, std::nullopt);
}

MurviWidgetAttributes::ContentState LiveActivityManager::makeContentState(
    const BlockedProfileSession& session) const {
  MurviWidgetAttributes::ContentState state;
  state.startTime = session.startTime();
  bool breakActive = session.isBreakActive();
  bool pauseActive = session.isPauseActive();
  // A break or pause puts its own end in place of the session's: with a session due at 18:00 and a
  // break until 15:10, the state carries 15:10, and the next update after the break carries 18:00
  // again.
  state.expectedEndTime =
      (breakActive || pauseActive) ? session.pauseOrBreakEndDate() : session.expectedEndDate();
  state.isBreakActive = breakActive;
  state.breakStartTime = session.breakStartTime();
  state.breakEndTime = session.breakEndTime();
  state.usedBreakDurationInSeconds = session.usedBreakDurationInSeconds();
  state.isPauseActive = pauseActive;
  state.pauseStartTime = session.pauseStartTime();
  state.pauseEndTime = session.pauseEndTime();
  state.themeColorName = ThemeColorTable::storedColorName();
  // Calling an empty std::function throws, so before the app shell has connected it the state
  // simply carries no icon name.
  state.appIconName = alternateIconName ? alternateIconName() : std::nullopt;
  return state;
}

}  // namespace murvi
