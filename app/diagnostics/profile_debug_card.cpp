/*
 * Lays out one stored profile as five groups of rows, which debugCard separates with dividers:
 * identity, options, reminder, unlock items, and sessions with the schedule timer. Values are
 * shown close to how they are stored, with "nil" for absent ones, where the Markdown report omits
 * the line or converts the unit.
 */
#include "app/diagnostics/profile_debug_card.h"

#include "app/diagnostics/debug_row.h"
#include "core/enforcement/device_activity_center_util.h"

namespace murvi {

using namespace platform::ui;

View ProfileDebugCard::body(Context&) const {
  // Dereferenced without a check, so the card must be given a non-null profile.
  const auto& p = *profile;
  std::vector<View> unlock;
  // An absent list is read as an empty one, so the count row shows 0 and the group is never empty.
  const auto items = p.physicalUnblockItems().value_or(std::vector<PhysicalUnblockItem>{});
  unlock.push_back(row("Physical Unlock Count", std::to_string(items.size())));
  for (const auto& item : items)
    unlock.push_back(
        row(item.type == PhysicalUnblockItem::PhysicalUnblockType::qrCode ? "QR Code" : "NFC Tag",
            item.name)
            .id(Json(item.id.uuidString())));
  // Looked up through the enforcement code's own helper, so the row shows the activity that code
  // finds for this profile, or "nil" if it finds none.
  const auto scheduleActivity = DeviceActivityCenterUtil::getActiveScheduleTimerActivity(p);
  return debugCard({
      {row("ID", p.id().uuidString()), row("Name", p.name()),
       row("Created At", debugDateText(p.createdAt())),
       row("Updated At", debugDateText(p.updatedAt())), row("Order", std::to_string(p.order()))},
      {row("Strategy ID", debugText(p.blockingStrategyId())),
       row("Enable Live Activity", debugText(p.enableLiveActivity())),
       row("Enable Breaks", debugText(p.enableBreaks())),
       row("Break Time (minutes)", std::to_string(p.breakTimeInMinutes())),
       row("Allow Multiple Breaks", debugText(p.allowMultipleBreaks())),
       row("Enable Strict Mode", debugText(p.enableStrictMode())),
       row("Enable Allow Mode", debugText(p.enableAllowMode())),
       row("Enable Allow Mode Domains", debugText(p.enableAllowModeDomains())),
       row("Enable Adult Content Blocking", debugText(p.enableAdultContentBlocking())),
       row("Enable Mac Sync", debugText(p.enableMacSync())),
       row("Disable Background Stops", debugText(p.disableBackgroundStops()))},
      {row("Reminder Time (seconds)", p.reminderTimeInSeconds()
                                          ? std::to_string(*p.reminderTimeInSeconds())
                                          : std::string("nil")),
       row("Custom Reminder Message", debugText(p.customReminderMessage()))},
      std::move(unlock),
      {row("Total Sessions", std::to_string(p.sessions().size())),
       row("Active Schedule Timer Activity",
           scheduleActivity ? scheduleActivity->rawValue : std::string("nil"))},
  });
}

}  // namespace murvi
