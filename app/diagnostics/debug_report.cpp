/*
 * Builds one Markdown string out of live state and stored profiles. The public function owns a
 * single buffer and passes it by reference to the section writers, which only append, so the order
 * of the calls is the order of the report. The profile section has writers of its own for
 * settings, schedule and selection, run once per profile. Names, tags, messages and domains go
 * through markdownText first, so their characters cannot form markup. Optional values that are
 * absent mostly leave out their line instead of printing a placeholder.
 */
#include "app/diagnostics/debug_report.h"

#include <algorithm>
#include <cstdio>

#include "app/diagnostics/debug_row.h"
#include "app/diagnostics/device_activities_debug_card.h"
#include "app/diagnostics/markdown_text.h"
#include "app/ui/duration_text.h"
#include "core/strategies/strategy_manager.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using platform::foundation::Date;

namespace {

std::string yesNo(bool v) { return v ? "Yes" : "No"; }
std::string enabled(bool v) { return v ? "Enabled" : "Disabled"; }

// Pads both parts with zeros, so 9 and 5 give "09:05". Two ints of eleven characters each, the
// colon and the terminator still fit in the 32 bytes.
std::string twoDigits(int hour, int minute) {
  char out[32];
  std::snprintf(out, sizeof out, "%02d:%02d", hour, minute);
  return out;
}

void writeStrategyManager(Markdown& out, const StrategyManager& manager) {
  out.line("## Strategy Manager");
  out.blank();
  out.line("- **Has Active Session:** " + yesNo(manager.activeSession.get() != nullptr));
  out.line("- **Elapsed Time:** " + std::to_string(wholeSeconds(manager.elapsedTime)) + " seconds");
  // Tells only whether a timer is held at this moment, independently of whether a session is
  // running.
  out.line("- **Timer Active:** " + yesNo(manager.timer->has_value()));
  out.blank();
}

// Takes a reference, so the caller checks first that a session is running. The end time and the
// two break times are optional, and each of their lines appears only once the value exists.
void writeActiveSession(Markdown& out, const BlockedProfileSession& session) {
  out.line("## Active Session");
  out.blank();
  out.line("- **Session ID:** " + markdownText(session.id()));
  out.line("- **Tag:** " + markdownText(session.tag()));
  out.line("- **Is Active:** " + yesNo(session.isActive()));
  out.line("- **Started At:** " + debugDateText(session.startTime()));
  if (auto end = session.endTime()) out.line("- **Ended At:** " + debugDateText(*end));
  out.line("- **Break Available:** " + yesNo(session.isBreakAvailable()));
  out.line("- **Break Active:** " + yesNo(session.isBreakActive()));
  out.line("- **Used Break Duration:** " + formatDurationHMS(session.usedBreakDurationInSeconds()));
  // The used time can exceed the allowance, which makes the difference negative: 900 seconds
  // allowed and 960 used give -60. The clamp below then reports zero instead of a negative
  // duration.
  const double remaining =
      session.breakAllowanceInSeconds() - session.usedBreakDuration(Date::now());
  out.line("- **Remaining Break Allowance:** " + formatDurationHMS(std::max(0.0, remaining)));
  if (auto start = session.breakStartTime())
    out.line("- **Break Started At:** " + debugDateText(*start));
  if (auto end = session.breakEndTime()) out.line("- **Break Ended At:** " + debugDateText(*end));
  out.line("- **Force Started:** " + yesNo(session.forceStarted()));
  out.line("- **Duration:** " + formatDurationHMS(session.duration()));
  out.blank();
}

// Asks the system's activity center afresh, so the list shows what is registered when the report
// is built. The profile may be null; the match line is then left out, because a "No" would claim a
// comparison that was not made.
void writeDeviceActivities(Markdown& out, const BlockedProfiles::Ptr& activeProfile) {
  const auto activities = platform::screentime::DeviceActivityCenter().activities();
  out.line("## Device Activities (" + std::to_string(activities.size()) + ")");
  out.blank();
  if (activities.empty()) {
    out.line("No device activities scheduled.");
    out.blank();
  }
  int number = 0;
  for (const auto& activity : activities) {
    // Incremented before use, so numbering starts at 1 as on the debug screen's card.
    out.line("### Activity " + std::to_string(++number));
    out.line("- **Name:** " + markdownText(activity.rawValue));
    out.line("- **Type:** " + activityTypeLabel(activity));
    if (activeProfile)
      out.line("- **Matches Active Profile:** " +
               yesNo(activityMatchesProfile(activity, activeProfile->id())));
    out.blank();
  }
}

// The profile's switches, reminder and physical unlock items.
void writeProfileSettings(Markdown& out, const BlockedProfiles& profile) {
  out.line("- **ID:** " + profile.id().uuidString());
  out.line("- **Created:** " + debugDateText(profile.createdAt()));
  out.line("- **Updated:** " + debugDateText(profile.updatedAt()));
  out.line("- **Order:** " + std::to_string(profile.order()));
  if (auto strategy = profile.blockingStrategyId())
    out.line("- **Blocking Strategy ID:** " + *strategy);
  out.line("- **Allow Mode:** " + yesNo(profile.enableAllowMode()));
  out.line("- **Allow Mode Domains:** " + yesNo(profile.enableAllowModeDomains()));
  out.line("- **Mac Sync:** " + enabled(profile.enableMacSync()));
  out.line("- **Adult Content Blocking:** " + enabled(profile.enableAdultContentBlocking()));
  out.line("- **Live Activity:** " + enabled(profile.enableLiveActivity()));
  out.line("- **Breaks:** " + enabled(profile.enableBreaks()));
  out.line("- **Allow Multiple Breaks:** " + enabled(profile.allowMultipleBreaks()));
  out.line("- **Strict Mode:** " + enabled(profile.enableStrictMode()));
  out.line("- **Prevent App Installation:** " + enabled(profile.enableBlockAppInstallation()));
  out.line("- **Disable Background Stops:** " + yesNo(profile.disableBackgroundStops()));
  // The value is stored in seconds and divided by 60 for the report, whereas the profile card
  // shows the stored seconds.
  if (auto reminder = profile.reminderTimeInSeconds())
    out.line("- **Reminder Time:** " + std::to_string(*reminder / 60) + " minutes");
  // An absent message and an empty one are treated alike: neither gets a line. The unlock items
  // below follow the same rule.
  if (auto message = profile.customReminderMessage(); message && !message->empty())
    out.line("- **Custom Reminder Message:** " + markdownText(*message));
  if (auto items = profile.physicalUnblockItems(); items && !items->empty()) {
    out.line("- **Physical Unlock Items:** " + std::to_string(items->size()));
    // The two leading spaces nest each item under the count's bullet. Anything that is not a QR
    // code is labelled an NFC tag, so a further item type would need a case of its own here.
    for (const auto& item : *items)
      out.line(
          std::string("  - ") +
          (item.type == PhysicalUnblockItem::PhysicalUnblockType::qrCode ? "QR Code" : "NFC Tag") +
          ": " + markdownText(item.name));
  }
  out.line("- **Total Sessions:** " + std::to_string(profile.sessions().size()));
}

void writeSchedule(Markdown& out, const BlockedProfileSchedule& schedule) {
  // The blank line ends the settings list. Without it Markdown would read the bold title as a
  // continuation of the last bullet.
  out.blank();
  out.line("**Schedule:**");
  out.blank();
  if (schedule.days.empty()) {
    out.line("- **Days:** All days");
  } else {
    // Sorted in a copy, since the schedule is const and its stored order must stay as it is. The
    // separator is added only once the text has content, so Saturday and Monday come out as
    // "Monday, Saturday" with no leading comma.
    auto days = schedule.days;
    std::sort(days.begin(), days.end());
    std::string text;
    for (auto day : days) text += (text.empty() ? "" : ", ") + weekdayName(day);
    out.line("- **Days:** " + text);
  }
  out.line("- **Start Time:** " + twoDigits(schedule.startHour, schedule.startMinute));
  out.line("- **End Time:** " + twoDigits(schedule.endHour, schedule.endMinute));
  out.line("- **Updated At:** " + debugDateText(schedule.updatedAt));
}

// What the profile blocks: the picked apps, categories and web domains, and its own domains.
void writeSelectedActivity(Markdown& out, const BlockedProfiles& profile) {
  out.blank();
  out.line("**Selected Activity:**");
  out.blank();
  // The picked apps, categories and web domains are given as counts only, while the profile's own
  // domains are listed one by one further down.
  const auto selection = profile.selectedActivity();
  out.line("- **Applications:** " + std::to_string(selection.applicationTokens.size()));
  out.line("- **Categories:** " + std::to_string(selection.categoryTokens.size()));
  out.line("- **Web Domains:** " + std::to_string(selection.webDomainTokens.size()));
  if (auto domains = profile.domains(); domains && !domains->empty()) {
    out.blank();
    out.line("**Domains (" + std::to_string(domains->size()) + "):**");
    out.blank();
    for (const auto& domain : *domains) out.line("- " + markdownText(domain));
  }
}

// Expects every pointer in the list to be non-null, as each is dereferenced without a check.
// Profiles keep the order the caller gives them, and the number in each heading is the position in
// that list, not the stored order value.
void writeAllProfiles(Markdown& out, const std::vector<BlockedProfiles::Ptr>& allProfiles) {
  out.line("## All Profiles (" + std::to_string(allProfiles.size()) + ")");
  out.blank();
  int number = 0;
  for (const auto& profile : allProfiles) {
    out.line("### Profile " + std::to_string(++number) + ": " + markdownText(profile->name()));
    out.blank();
    writeProfileSettings(out, *profile);
    // A profile without a schedule gets no schedule block at all, and the selection then follows
    // the settings directly.
    if (auto schedule = profile->schedule()) writeSchedule(out, *schedule);
    writeSelectedActivity(out, *profile);
    out.blank();
  }
}

}  // namespace

std::string DebugReport::markdown(const StrategyManager& manager,
                                  const std::vector<BlockedProfiles::Ptr>& allProfiles,
                                  const BlockedProfiles::Ptr& activeProfile, Date now) {
  // Captured from the same profile list that the last section prints, so both speak of the same
  // profiles.
  const auto diagnostics = SoftUnblockDiagnostics::capture(now, allProfiles);
  Markdown out;
  out.line("# Debug Information");
  out.blank();
  writeStrategyManager(out, manager);
  if (const auto session = manager.activeSession.get()) writeActiveSession(out, *session);
  // Appended straight to the buffer because this is already finished Markdown; passing it through
  // line() would add another line break.
  out.md += diagnostics.markdownReport();
  // Written even when nothing is monitored, with a sentence saying so, whereas the session and
  // profile sections vanish when they have nothing to show.
  writeDeviceActivities(out, activeProfile);
  if (!allProfiles.empty()) writeAllProfiles(out, allProfiles);
  return out.md;
}

}  // namespace murvi
