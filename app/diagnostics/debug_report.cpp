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

std::string twoDigits(int hour, int minute) {
  char out[32];
  std::snprintf(out, sizeof out, "%02d:%02d", hour, minute);
  return out;
}

}  // namespace

std::string DebugReport::markdown(const StrategyManager& manager,
                                  const std::vector<BlockedProfiles::Ptr>& allProfiles,
                                  const BlockedProfiles::Ptr& activeProfile, Date now) {
  const auto diagnostics = SoftUnblockDiagnostics::capture(now, allProfiles);
  std::string md;
  auto line = [&](const std::string& text) { md += text + "\n"; };
  auto blank = [&] { md += "\n"; };

  line("# Debug Information");
  blank();
  line("## Strategy Manager");
  blank();
  const auto session = manager.activeSession.get();
  line("- **Has Active Session:** " + yesNo(session != nullptr));
  line("- **Elapsed Time:** " + std::to_string(wholeSeconds(manager.elapsedTime)) + " seconds");
  line("- **Timer Active:** " + yesNo(manager.timer->has_value()));
  blank();

  if (session) {
    line("## Active Session");
    blank();
    line("- **Session ID:** " + markdownText(session->id()));
    line("- **Tag:** " + markdownText(session->tag()));
    line("- **Is Active:** " + yesNo(session->isActive()));
    line("- **Started At:** " + debugDateText(session->startTime()));
    if (auto end = session->endTime()) line("- **Ended At:** " + debugDateText(*end));
    line("- **Break Available:** " + yesNo(session->isBreakAvailable()));
    line("- **Break Active:** " + yesNo(session->isBreakActive()));
    line("- **Used Break Duration:** " + formatDurationHMS(session->usedBreakDurationInSeconds()));
    const double remaining =
        session->breakAllowanceInSeconds() - session->usedBreakDuration(Date::now());
    line("- **Remaining Break Allowance:** " + formatDurationHMS(std::max(0.0, remaining)));
    if (auto start = session->breakStartTime())
      line("- **Break Started At:** " + debugDateText(*start));
    if (auto end = session->breakEndTime()) line("- **Break Ended At:** " + debugDateText(*end));
    line("- **Force Started:** " + yesNo(session->forceStarted()));
    line("- **Duration:** " + formatDurationHMS(session->duration()));
    blank();
  }

  md += diagnostics.markdownReport();

  const auto activities = platform::screentime::DeviceActivityCenter().activities();
  line("## Device Activities (" + std::to_string(activities.size()) + ")");
  blank();
  if (activities.empty()) {
    line("No device activities scheduled.");
    blank();
  }
  int number = 0;
  for (const auto& activity : activities) {
    line("### Activity " + std::to_string(++number));
    line("- **Name:** " + markdownText(activity.rawValue));
    line("- **Type:** " + activityTypeLabel(activity));
    if (activeProfile)
      line("- **Matches Active Profile:** " +
           yesNo(activityMatchesProfile(activity, activeProfile->id())));
    blank();
  }

  if (allProfiles.empty()) return md;
  line("## All Profiles (" + std::to_string(allProfiles.size()) + ")");
  blank();
  number = 0;
  for (const auto& profile : allProfiles) {
    line("### Profile " + std::to_string(++number) + ": " + markdownText(profile->name()));
    blank();
    line("- **ID:** " + profile->id().uuidString());
    line("- **Created:** " + debugDateText(profile->createdAt()));
    line("- **Updated:** " + debugDateText(profile->updatedAt()));
    line("- **Order:** " + std::to_string(profile->order()));
    if (auto strategy = profile->blockingStrategyId())
      line("- **Blocking Strategy ID:** " + *strategy);
    line("- **Allow Mode:** " + yesNo(profile->enableAllowMode()));
    line("- **Allow Mode Domains:** " + yesNo(profile->enableAllowModeDomains()));
    line("- **Mac Sync:** " + enabled(profile->enableMacSync()));
    line("- **Adult Content Blocking:** " + enabled(profile->enableAdultContentBlocking()));
    line("- **Live Activity:** " + enabled(profile->enableLiveActivity()));
    line("- **Breaks:** " + enabled(profile->enableBreaks()));
    line("- **Allow Multiple Breaks:** " + enabled(profile->allowMultipleBreaks()));
    line("- **Strict Mode:** " + enabled(profile->enableStrictMode()));
    line("- **Prevent App Installation:** " + enabled(profile->enableBlockAppInstallation()));
    line("- **Disable Background Stops:** " + yesNo(profile->disableBackgroundStops()));
    if (auto reminder = profile->reminderTimeInSeconds())
      line("- **Reminder Time:** " + std::to_string(*reminder / 60) + " minutes");
    if (auto message = profile->customReminderMessage(); message && !message->empty())
      line("- **Custom Reminder Message:** " + markdownText(*message));
    if (auto items = profile->physicalUnblockItems(); items && !items->empty()) {
      line("- **Physical Unlock Items:** " + std::to_string(items->size()));
      for (const auto& item : *items)
        line(std::string("  - ") +
             (item.type == PhysicalUnblockItem::PhysicalUnblockType::qrCode ? "QR Code"
                                                                            : "NFC Tag") +
             ": " + markdownText(item.name));
    }
    line("- **Total Sessions:** " + std::to_string(profile->sessions().size()));
    if (auto schedule = profile->schedule()) {
      blank();
      line("**Schedule:**");
      blank();
      if (schedule->days.empty()) {
        line("- **Days:** All days");
      } else {
        auto days = schedule->days;
        std::sort(days.begin(), days.end());
        std::string text;
        for (auto day : days) text += (text.empty() ? "" : ", ") + weekdayName(day);
        line("- **Days:** " + text);
      }
      line("- **Start Time:** " + twoDigits(schedule->startHour, schedule->startMinute));
      line("- **End Time:** " + twoDigits(schedule->endHour, schedule->endMinute));
      line("- **Updated At:** " + debugDateText(schedule->updatedAt));
    }
    blank();
    line("**Selected Activity:**");
    blank();
    const auto selection = profile->selectedActivity();
    line("- **Applications:** " + std::to_string(selection.applicationTokens.size()));
    line("- **Categories:** " + std::to_string(selection.categoryTokens.size()));
    line("- **Web Domains:** " + std::to_string(selection.webDomainTokens.size()));
    if (auto domains = profile->domains(); domains && !domains->empty()) {
      blank();
      line("**Domains (" + std::to_string(domains->size()) + "):**");
      blank();
      for (const auto& domain : *domains) line("- " + markdownText(domain));
    }
    blank();
  }
  return md;
}

}  // namespace murvi
