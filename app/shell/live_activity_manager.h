#pragma once
// The one Live Activity of the main program: started when a session of a profile with Live
// Activity on starts, fed the session's timing when a break, a pause or the look changes, and
// ended with the session. The widget extension draws it from the attributes and content state
// built here. Its identifier is kept in the standard defaults so that a program launched again
// takes back the activity it started before, and so are the session it shows and the last
// session whose activity the user dismissed, so that a relaunch during that session does not
// bring it back. Every outcome is a console line only.

#include <functional>
#include <optional>
#include <string>

#include "core/model/blocked_profile_session.h"
#include "core/model/murvi_widget_attributes.h"
#include "core/strategies/live_activity_service.h"
#include "platform/ui/observable.h"
#include "platform/widgets/live_activity.h"

namespace platform::widgets {
template <>
struct ActivityAttributesName<murvi::MurviWidgetAttributes> {
  static constexpr const char* value = "MurviWidgetAttributes";
};
}  // namespace platform::widgets

namespace murvi {

class LiveActivityManager : public platform::ui::Observable, public LiveActivityService {
 public:
  using MurviActivity = platform::widgets::Activity<MurviWidgetAttributes>;

  static constexpr const char* kStoredActivityIdKey = "com.murvi.currentActivityId";
  static constexpr const char* kActivitySessionIdKey = "com.murvi.currentActivitySessionId";
  static constexpr const char* kDismissedSessionIdKey = "com.murvi.dismissedActivitySessionId";

  // The process's manager; created on first use, when it takes back a running activity.
  static LiveActivityManager& shared();
  LiveActivityManager();

  platform::ui::Published<std::optional<MurviActivity>> currentActivity{this, std::nullopt};
  std::string storedActivityId() const;
  void setStoredActivityId(const std::string& id);

  // The application's current alternate icon name (absent for the primary icon); the app
  // shell connects it to the application.
  std::function<std::optional<std::string>()> alternateIconName;

  void restoreActivity();
  void startActivity(const BlockedProfileSession::Ptr& session) override;
  void updateActivity(const BlockedProfileSession::Ptr& session) override;
  void updateBreakState(const BlockedProfileSession::Ptr& session) override;
  void updatePauseState(const BlockedProfileSession::Ptr& session) override;
  void endActivity() override;

  MurviWidgetAttributes::ContentState makeContentState(const BlockedProfileSession& session) const;

 private:
  // Sends the content from a task of its own and prints `done(session)` when sent.
  void sendUpdate(
      const BlockedProfileSession::Ptr& session, const char* missingLine,
      std::function<std::string(const BlockedProfileSession&, const std::string&)> done);

  // The session the current activity shows, and the last session whose activity went away
  // without the program ending it (dismissed by the user, or ended elsewhere); both stored.
  static std::optional<std::string> storedText(const char* key);
  static void setStoredText(const char* key, const std::optional<std::string>& value);
  // The activity of the session it showed went away without the program ending it.
  static void rememberDismissed();
};

}  // namespace murvi
