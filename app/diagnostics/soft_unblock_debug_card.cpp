/*
 * Shows a captured SoftUnblockDiagnostics as one column of labelled rows. body() filters the grant
 * activities once, then passes one row vector through four helpers, which append the summary, the
 * settings per profile, the stored grants and the grant activities in that order. The verdicts on
 * matching, expiry and counts come from the diagnostics object, so they refer to its capture time.
 * Activity schedules are not part of that object and are looked up while the rows are built.
 */
#include "app/diagnostics/soft_unblock_debug_card.h"

#include "app/diagnostics/debug_row.h"
#include "core/enforcement/soft_unblock_grant_scheduler.h"
#include "platform/foundation/calendar.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using namespace platform::ui;
using D = SoftUnblockDiagnostics;

namespace {

View heading(const std::string& text) {
  return Text(text).font(Font::caption()).foreground(Color::secondary()).bold();
}
View emptyMessage(const std::string& text) {
  return Text(text).font(Font::caption()).foreground(Color::secondary());
}
std::string count(std::size_t n) { return std::to_string(n); }

// Bytes and decoded settings come in separately so that the rows can tell two failures apart: data
// that is present but unreadable shows its size followed by "Undecodable", while absent data shows
// "None" followed by "Undecodable".
void settingsRows(std::vector<View>& rows, const std::string& side,
                  const std::optional<platform::foundation::Data>& bytes,
                  const std::optional<SoftUnblockStrategyData>& decoded) {
  rows.push_back(row(side + " Data Bytes", bytes ? count(bytes->size()) : "None"));
  rows.push_back(
      row(side + " Duration",
          decoded ? std::to_string(decoded->accessDurationInMinutes) + " minutes" : "Undecodable"));
  rows.push_back(row(side + " Unblock Limit",
                     decoded ? std::to_string(decoded->maximumUnblockCount) : "Undecodable"));
  // Decoded settings without a reset interval read "Never" here, which differs from settings that
  // could not be decoded.
  rows.push_back(
      row(side + " Allowance Reset",
          decoded ? D::resetIntervalText(decoded->allowanceResetIntervalInHours) : "Undecodable"));
}

// The allowance, the shared session and the grant counts.
void summaryRows(std::vector<View>& rows, const SoftUnblockDiagnostics& d,
                 std::size_t grantActivityCount) {
  const auto& state = d.store.activeSession;
  rows.push_back(row("Captured At", D::dateText(d.capturedAt)));
  // This row and the next are a pair: true followed by false means a session value is stored but
  // could not be decoded, while two false values mean nothing is stored.
  rows.push_back(row("Stored Session Value", debugText(d.store.hasStoredActiveSession)));
  rows.push_back(row("Session Decodable", debugText(state.has_value())));
  if (state) {
    rows.push_back(row("Grant Session ID", state->sessionId));
    rows.push_back(row("Grant Profile ID", state->profileId.uuidString()));
    rows.push_back(row("Maximum Unblocks", std::to_string(state->maximumUnblockCount)));
    rows.push_back(row("Used Unblocks", std::to_string(state->usedUnblockCount)));
    // The dereference relies on this branch: remainingUnblocks() returns a value exactly when
    // store.activeSession is set, which was tested just above.
    rows.push_back(row("Remaining Unblocks", std::to_string(*d.remainingUnblocks())));
    rows.push_back(
        row("Allowance Reset", D::resetIntervalText(state->allowanceResetIntervalInHours)));
    rows.push_back(row("Window Started At", D::dateText(state->allowanceWindowStartedAt)));
    rows.push_back(row("Next Reset At", state->nextAllowanceResetAt
                                            ? D::dateText(*state->nextAllowanceResetAt)
                                            : "Never"));
  }
  if (!d.sharedSession) {
    rows.push_back(row("Shared Session", "None"));
  } else {
    rows.push_back(row("Shared Session ID", d.sharedSession->id));
    rows.push_back(row("Shared Profile ID", d.sharedSession->blockedProfileId.uuidString()));
    // Reads false when there is a shared session but no decoded grant session, because the check
    // needs both sides.
    rows.push_back(row("Grant/Shared Match", debugText(d.sharedSessionMatches())));
  }
  rows.push_back(row("Stored Grant Entries", std::to_string(d.store.storedGrantEntryCount)));
  rows.push_back(row("Decoded Grants", count(d.store.grants.size())));
  // These counts overlap and need not add up to the decoded total. With one live matching grant,
  // one expired matching grant and one expired grant of another session, the rows show 3 decoded,
  // 1 effective, 2 expired and 1 orphaned.
  rows.push_back(row("Effective Grants", std::to_string(d.effectiveGrantCount())));
  rows.push_back(row("Expired Grants", std::to_string(d.expiredGrantCount())));
  rows.push_back(row("Orphaned Grants", std::to_string(d.orphanedGrantCount())));
  rows.push_back(row("Undecodable Grants", count(d.store.undecodableGrantKeys.size())));
  rows.push_back(row("Grant Activities", count(grantActivityCount)));
}

// Each profile's settings in the store beside those in the app group.
void strategyConfigurationRows(std::vector<View>& rows, const SoftUnblockDiagnostics& d) {
  rows.push_back(Divider());
  rows.push_back(heading("Strategy Configuration"));
  if (d.profileConfigurations.empty())
    rows.push_back(emptyMessage("No profiles use the soft-unblock strategy"));
  for (const auto& c : d.profileConfigurations) {
    std::vector<View> entry{heading(c.name), row("Profile ID", c.id.uuidString()),
                            row("Model Strategy ID", c.modelStrategyId.value_or("None"))};
    settingsRows(entry, "Model", c.modelStrategyData, c.decodedModelStrategyData());
    entry.push_back(row("Shared Snapshot", debugText(c.sharedSnapshot.has_value())));
    // "None" stands both for a missing snapshot and for a snapshot without a strategy identifier;
    // the "Shared Snapshot" row above tells which it is.
    entry.push_back(
        row("Shared Strategy ID",
            c.sharedSnapshot ? c.sharedSnapshot->blockingStrategyId.value_or("None") : "None"));
    settingsRows(entry, "Shared", c.sharedSnapshot ? c.sharedSnapshot->strategyData : std::nullopt,
                 c.decodedSharedStrategyData());
    entry.push_back(row("Model/Shared Match", debugText(c.strategyConfigurationMatches())));
    // The profile's UUID serves as the view's id. It is unique within this section because
    // capture() makes at most one configuration for each id.
    rows.push_back(
        VStack(std::move(entry), HorizontalAlignment::leading, 4).id(Json(c.id.uuidString())));
  }
}

// Every decoded grant, and the keys of those that did not decode.
void storedGrantRows(std::vector<View>& rows, const SoftUnblockDiagnostics& d) {
  rows.push_back(Divider());
  rows.push_back(heading("Stored Grants"));
  if (d.store.grants.empty()) rows.push_back(emptyMessage("No decodable grants are stored"));
  for (const auto& g : d.store.grants) {
    // Both results are kept because each has its own row and the "Effective" row combines them, by
    // the same rule effectiveGrantCount() uses for the summary.
    const bool matches = d.grantMatchesActiveSession(g), expired = d.isExpired(g);
    rows.push_back(
        VStack({heading(g.id.uuidString()), row("Session ID", g.sessionId),
                row("Profile ID", g.profileId.uuidString()),
                row("Resource Type",
                    std::holds_alternative<platform::screentime::ApplicationToken>(g.resource.value)
                        ? "Application"
                        : "Category"),
                row("Token Fingerprint", D::tokenFingerprint(g.resource)),
                row("Created At", D::dateText(g.createdAt)),
                row("Expires At", D::dateText(g.expiresAt)), row("Expired", debugText(expired)),
                row("Matches Grant Session", debugText(matches)),
                row("Effective", debugText(matches && !expired))},
               HorizontalAlignment::leading, 4)
            .id(Json(g.id.uuidString())));
  }

  // Unlike the sections above, this one has no message for the empty case: without undecodable
  // keys its divider and heading are left out too.
  if (!d.store.undecodableGrantKeys.empty()) {
    rows.push_back(Divider());
    rows.push_back(heading("Undecodable Grant Keys"));
    for (const auto& key : d.store.undecodableGrantKeys)
      rows.push_back(
          VStack({row("Storage Key", key)}, HorizontalAlignment::leading, 4).id(Json(key)));
  }
}

// The monitored grant activities, their identifiers and their schedules.
void grantActivityRows(std::vector<View>& rows, const SoftUnblockDiagnostics& d,
                       const std::vector<platform::screentime::DeviceActivityName>& activities) {
  rows.push_back(Divider());
  rows.push_back(heading("Grant Activities"));
  if (activities.empty())
    rows.push_back(emptyMessage("No soft-unblock grant activities are scheduled"));
  for (const auto& activity : activities) {
    std::vector<View> entry{row("Name", activity.rawValue)};
    // An activity can carry the grant prefix and still have a name that does not parse. Its raw
    // name is already in the entry by then, so it stays identifiable beside the "false" row.
    if (auto parsed = SoftUnblockGrantScheduler::parseActivityIdentifiers(activity)) {
      entry.push_back(row("Profile ID", parsed->profileId.uuidString()));
      entry.push_back(row("Session ID", parsed->sessionId));
      entry.push_back(row("Grant ID", parsed->grantId.uuidString()));
      entry.push_back(row("Has Stored Grant", debugText(d.hasStoredGrant(activity))));
    } else {
      entry.push_back(row("Identifiers Decodable", "false"));
    }
    // The schedule is asked for now, not at capture time, so an activity in the captured list may
    // have no schedule any more; the entry then says so and is still shown.
    if (auto schedule = platform::screentime::DeviceActivityCenter().schedule(activity)) {
      entry.push_back(row("Interval Start", D::intervalBoundText(schedule->intervalStart)));
      entry.push_back(row("Interval End", D::intervalBoundText(schedule->intervalEnd)));
      entry.push_back(row("Repeats", debugText(schedule->repeats)));
      // Resolving from capturedAt instead of the present time ties these dates to the same moment
      // as the expiry checks. Without an occurrence the two resolved rows are left out, and the
      // interval bounds above still stand.
      if (auto next =
              schedule->occurrence(d.capturedAt, platform::foundation::Calendar::current())) {
        entry.push_back(row("Resolved Start", D::dateText(next->start)));
        entry.push_back(row("Resolved End", D::dateText(next->end())));
      }
    } else {
      entry.push_back(row("Schedule Available", "false"));
    }
    rows.push_back(
        VStack(std::move(entry), HorizontalAlignment::leading, 4).id(Json(activity.rawValue)));
  }
}

}  // namespace

View SoftUnblockDebugCard::body(Context&) const {
  // One filtered list feeds both the count in the summary and the section at the end, so the two
  // agree.
  const auto grantActivities = diagnostics.grantActivities();
  std::vector<View> rows;
  summaryRows(rows, diagnostics, grantActivities.size());
  strategyConfigurationRows(rows, diagnostics);
  storedGrantRows(rows, diagnostics);
  grantActivityRows(rows, diagnostics, grantActivities);
  return VStack(std::move(rows), HorizontalAlignment::leading, 8);
}

}  // namespace murvi
