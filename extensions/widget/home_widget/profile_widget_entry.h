#pragma once
// One timeline entry of the home-screen profile widget: everything its views need about one
// profile at one moment, and the state derived from it (whose session runs, break or pause,
// status line, timer, the URL a tap opens). Derived values are computed on every read, so the
// timeline's copies of an entry, which differ only in `date`, agree in all of them.

#include <optional>
#include <string>

#include "core/model/session_timer.h"
#include "core/model/widget_activity_period.h"
#include "core/theme/theme_color.h"
#include "extensions/widget/home_widget/widget_activity_summary.h"
#include "platform/foundation/date.h"

namespace murvi {

// The widget's web host: links that open the app through the web.
inline constexpr const char* kWidgetWebHost = "murvi.example";
inline constexpr const char* kWidgetAppURL = "murvi://";
inline constexpr const char* kDefaultFocusMessage = "Make room for what matters.";

struct ProfileWidgetEntry {
  platform::foundation::Date date;
  std::optional<std::string> selectedProfileId;  // upper-case UUID text
  std::optional<std::string> profileName;
  std::optional<WidgetSessionInfo> activeSession;  // the newest running session of any profile
  std::optional<WidgetProfileInfo> profileInfo;
  std::optional<std::string> deepLinkURL;
  std::string focusMessage;
  std::optional<bool> useProfileURL;  // only true counts as on
  bool isDataUnavailable = false;
  WidgetActivitySummary activity;
  WidgetActivityPeriod activityPeriod = WidgetActivityPeriod::week;
  ThemeColor themeColor;

  bool operator==(const ProfileWidgetEntry&) const = default;

  struct DateRange {
    platform::foundation::Date lower;
    platform::foundation::Date upper;
    bool operator==(const DateRange&) const = default;
  };

  bool isSelectedProfileActive() const;
  bool isAnotherProfileActive() const;
  bool isOnBreak() const;
  bool isPaused() const;  // wins over a break wherever one is chosen
  std::optional<DateRange> breakOrPauseRange() const;
  std::optional<SessionTimer> sessionTimer() const;
  std::string statusText() const;
  std::string launchURL() const;

  // The gallery's and placeholder's sample: "Deep work" and a made-up month up to 24 September
  // 2026, 16:00, in the user's theme colour.
  static ProfileWidgetEntry preview(WidgetActivityPeriod activityPeriod,
                                    const std::optional<WidgetSessionInfo>& session);
  static constexpr const char* previewProfileId = "FEABBD23-D979-412D-ADE0-788B352E96FD";
};

// "https://murvi.example/<word>/<UUID>"
std::string widgetDeepLink(const std::string& word, const std::string& profileId);

}  // namespace murvi
