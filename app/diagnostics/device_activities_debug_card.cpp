/*
 * Classifies monitored activities by their names and draws them as a card, next to a small card
 * for web domains. A name carries a prefix for its kind and the id of the profile it belongs to,
 * or is a bare profile id in the legacy form. Label and match are worked out separately from the
 * same name, and the Markdown report calls both functions, so a new kind of activity has to be
 * added to each.
 */
#include "app/diagnostics/device_activities_debug_card.h"

#include "app/diagnostics/debug_row.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"

namespace murvi {

using namespace platform::ui;
using platform::screentime::DeviceActivityName;

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string activityTypeLabel(const DeviceActivityName& activity) {
  const std::string& name = activity.rawValue;
  if (startsWith(name, "SoftUnblockGrantTimerActivity")) return "Soft Unblock Grant Timer";
  if (startsWith(name, "PauseScheduleActivity")) return "Pause Timer";
  if (startsWith(name, "BreakScheduleActivity")) return "Break Timer";
  if (startsWith(name, "ScheduleTimerActivity")) return "Schedule Timer";
  if (startsWith(name, "StrategyTimerActivity")) return "Strategy Timer";
  // Reached only when no known prefix fits: a name that is nothing but a UUID is the older form of
  // a schedule timer.
  if (platform::foundation::UUID::fromString(name)) return "Schedule Timer (Legacy)";
  return "Unknown";
}

bool activityMatchesProfile(const DeviceActivityName& activity,
                            const platform::foundation::UUID& profileId) {
  const std::string& name = activity.rawValue;
  const std::string p = profileId.uuidString();
  // Grant names are left to the scheduler's own parser, which yields the profile id to compare. A
  // name it does not recognise goes on to the checks below.
  if (auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity))
    return parsed->profileId == profileId;
  // The first fitting prefix settles the answer: "BreakScheduleActivity" followed by another
  // profile's id returns false at once.
  for (const char* prefix : {"PauseScheduleActivity", "BreakScheduleActivity",
                             "StrategyTimerActivity", "ScheduleTimerActivity"})
    if (startsWith(name, prefix)) return endsWith(name, p);
  // The legacy form has to equal the profile's id in full.
  return name == p;
}

View DeviceActivitiesDebugCard::body(Context&) const {
  if (activities.empty())
    return Text("No device activities scheduled")
        .font(Font::caption())
        .foreground(Color::secondary());
  std::vector<View> children{row("Total Activities", std::to_string(activities.size())), Divider()};
  for (std::size_t i = 0; i < activities.size(); ++i) {
    const auto& activity = activities[i];
    std::vector<View> entry{Text("Activity " + std::to_string(i + 1))
                                .font(Font::caption())
                                .foreground(Color::secondary())
                                .bold(),
                            row("Name", activity.rawValue),
                            row("Type", activityTypeLabel(activity))};
    if (profileId)
      entry.push_back(
          row("Matches Profile", debugText(activityMatchesProfile(activity, *profileId))));
    children.push_back(
        VStack(std::move(entry), HorizontalAlignment::leading, 4).id(Json(activity.rawValue)));
    // Skipped after the last activity, so the card does not end in a divider.
    if (i + 1 < activities.size()) children.push_back(Divider());
  }
  return VStack(std::move(children), HorizontalAlignment::leading, 8);
}

View DomainsDebugCard::body(Context&) const {
  std::vector<View> lines;
  for (const auto& domain : domains)
    lines.push_back(HStack({Text("•").foreground(Color::secondary()),
                            Text(domain).font(Font::caption()).foreground(Color::primary())})
                        .id(Json(domain)));
  return VStack(std::move(lines), HorizontalAlignment::leading, 8);
}

}  // namespace murvi
