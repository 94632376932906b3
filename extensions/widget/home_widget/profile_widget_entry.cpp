/*
 * Derives what the widget shows from the plain data in an entry. isSelectedProfileActive is the
 * base: the break, pause, range and timer functions go through it before they touch activeSession,
 * so they can be called on an entry without a session. Nothing is cached; each call works from the
 * fields as they are, which is why copies that differ only in date are enough for a timeline.
 * preview builds a filled sample entry without the store.
 */
#include "extensions/widget/home_widget/profile_widget_entry.h"

#include <algorithm>
#include <array>

#include "core/model/blocked_profile_session.h"
#include "core/theme/theme_color_table.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace murvi {

namespace foundation = platform::foundation;
using foundation::Date;

std::string widgetDeepLink(const std::string& word, const std::string& profileId) {
  return std::string("https://") + kWidgetWebHost + "/" + word + "/" + profileId;
}

namespace {

// Whether `text` is the id as the store writes it (upper case), checked without writing the id
// out: the entry's derived state is read a few dozen times a request.
bool isWrittenAs(const foundation::UUID& id, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // 32 hex digits and 4 hyphens. Checking the length first keeps every index below inside the
  // text.
  if (text.size() != 36) return false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    // A hyphen stands before bytes 4, 6, 8 and 10, which are text positions 8, 13, 18 and 23. The
    // index moves past it before the digits are read.
    if ((i == 4 || i == 6 || i == 8 || i == 10) && text[at++] != '-') return false;
    const auto byte = id.bytes()[i];
    // High half first: a byte of 0xA7 must read "A" and then "7". Lower-case digits do not match.
    if (text[at++] != kHex[byte >> 4] || text[at++] != kHex[byte & 15]) return false;
  }
  return true;
}

}  // namespace

bool ProfileWidgetEntry::isSelectedProfileActive() const {
  return activeSession && !activeSession->endTime && selectedProfileId &&
         isWrittenAs(activeSession->blockedProfileId, *selectedProfileId);
}

// Also true for a running session when no profile is selected at all.
bool ProfileWidgetEntry::isAnotherProfileActive() const {
  return activeSession && !activeSession->endTime && !isSelectedProfileActive();
}

bool ProfileWidgetEntry::isOnBreak() const {
  return isSelectedProfileActive() && activeSession->breakStartTime && !activeSession->breakEndTime;
}

bool ProfileWidgetEntry::isPaused() const {
  return isSelectedProfileActive() && activeSession->pauseStartTime && !activeSession->pauseEndTime;
}

std::optional<ProfileWidgetEntry::DateRange> ProfileWidgetEntry::breakOrPauseRange() const {
  bool paused = isPaused();
  if (!paused && !isOnBreak()) return std::nullopt;
  // If a pause and a break are both open, the pause supplies the start.
  auto start = paused ? activeSession->pauseStartTime : activeSession->breakStartTime;
  auto end = activeSession->breakOrPauseEndTime;
  if (!start || !end) return std::nullopt;
  // An end before the start is raised to it: a pause from 10:00 with an end of 9:58 becomes an
  // empty range at 10:00.
  return DateRange{*start, std::max(*end, *start)};
}

std::optional<SessionTimer> ProfileWidgetEntry::sessionTimer() const {
  if (!isSelectedProfileActive()) return std::nullopt;
  if (isPaused() || isOnBreak()) {
    auto range = breakOrPauseRange();
    // A break or pause without a known end has no timer; falling through would count the session
    // on during it.
    if (!range) return std::nullopt;
    return SessionTimer{range->lower, range->upper};
  }
  const auto& s = *activeSession;
  // Moving the start on by the finished breaks makes a count-up show focus time only.
  double breaks = BlockedProfileSession::completedBreakDuration(s.breakStartTime, s.breakEndTime,
                                                                s.usedBreakDurationInSeconds);
  // With a start of 9:00 and 600 seconds of finished breaks the timer starts at 9:10, so at 10:00
  // a count-up stands at 50 minutes. The expected end is passed on unchanged.
  return SessionTimer{s.startTime.addingTimeInterval(breaks), s.expectedEndTime};
}

std::string ProfileWidgetEntry::statusText() const {
  // Tested first because the fallback entry has no selected profile and would otherwise read
  // "Create a profile".
  if (isDataUnavailable) return "Open Murvi to refresh";
  // Pause and break come before "Focusing", since the selected profile is active during both.
  if (isPaused()) return "Paused";
  if (isOnBreak()) return "On a break";
  if (isSelectedProfileActive()) return "Focusing";
  if (isAnotherProfileActive()) return "Another profile active";
  if (!selectedProfileId) return "Create a profile";
  if (useProfileURL == true) return "Start focusing";
  return "Open profile";
}

// A running session, whichever profile it belongs to, takes precedence over the deep link, so that
// link is used only while nothing runs.
std::string ProfileWidgetEntry::launchURL() const {
  // A link that names no profile: the app only comes forward.
  if (isSelectedProfileActive() || isAnotherProfileActive()) {
    return std::string("https://") + kWidgetWebHost;
  }
  if (deepLinkURL) return *deepLinkURL;
  return kWidgetAppURL;
}

ProfileWidgetEntry ProfileWidgetEntry::preview(WidgetActivityPeriod activityPeriod,
                                               const std::optional<WidgetSessionInfo>& session) {
  // Hours of focus for each day from the 1st to the 24th of the sample month, the last being the
  // reference day. A 0 makes a day without a session.
  static constexpr std::array<double, 24> kSampleHours{2.0, 3.5, 0,   1.2, 4.0, 0,   0.8, 3.0,
                                                       2.3, 4.2, 1.0, 0,   2.0, 0,   3.1, 2.8,
                                                       4.5, 0,   2.0, 1.0, 3.5, 2.2, 4.8, 2.7};
  auto calendar = foundation::Calendar::current();
  foundation::DateComponents parts;
  parts.year = 2026;
  parts.month = 9;
  parts.day = 24;
  parts.hour = 16;
  Date reference = calendar.date(parts).value_or(Date());
  auto month = calendar.dateInterval(foundation::CalendarComponent::month, reference);
  Date monthStart = month ? month->start : calendar.startOfDay(reference);

  std::vector<WidgetSessionInterval> spans;
  for (std::size_t d = 0; d < kSampleHours.size(); ++d) {
    double hours = kSampleHours[d];
    if (hours <= 0) continue;
    // Each sample starts at nine, counted in hours from the month start: for d = 23 that is hour
    // 561, the 24th at 9:00, and 2.7 hours end at 11:42, before the reference time of 16:00.
    auto start = calendar.date(foundation::CalendarComponent::hour, 9 + 24 * static_cast<int>(d),
                               monthStart);
    if (!start) continue;
    spans.push_back({*start, start->addingTimeInterval(hours * 3600)});
  }

  ProfileWidgetEntry entry;
  // A given session is shown against the real time so that its timer makes sense, while the
  // activity below stays tied to the fixed reference date.
  entry.date = session ? foundation::Clock::now() : reference;
  // A session passed in counts as this profile's own only if its blockedProfileId is this same id.
  entry.selectedProfileId = previewProfileId;
  entry.profileName = "Deep work";
  entry.activeSession = session;
  entry.profileInfo = WidgetProfileInfo{true, false, 8, std::string("NFCBlockingStrategy")};
  entry.deepLinkURL = kWidgetAppURL;
  entry.focusMessage = kDefaultFocusMessage;
  entry.useProfileURL = false;
  entry.activity = WidgetActivitySummary::build(spans, reference, calendar);
  entry.activityPeriod = activityPeriod;
  entry.themeColor = ThemeColorTable::colorNamed(ThemeColorTable::storedColorName());
  return entry;
}

}  // namespace murvi
