/*
 * Assembles the diagnostics screen from live state. Each evaluation of the body reads the session
 * controller, the stored profiles and the monitored activities again and stacks a titled section
 * for each. Two pieces of view state carry over between evaluations: the last profile seen running
 * and the flag that shows the copy confirmation. The copy button does not reuse the drawn cards
 * but has DebugReport gather its own data.
 */
#include "app/diagnostics/debug_view.h"

#include "app/diagnostics/debug_report.h"
#include "app/diagnostics/debug_row.h"
#include "app/diagnostics/device_activities_debug_card.h"
#include "app/diagnostics/profile_debug_card.h"
#include "app/diagnostics/schedule_debug_card.h"
#include "app/diagnostics/selected_activity_debug_card.h"
#include "app/diagnostics/session_debug_card.h"
#include "app/diagnostics/soft_unblock_debug_card.h"
#include "app/diagnostics/strategy_manager_debug_card.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/pasteboard.h"
#include "platform/data/model_error.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/device_activity_center.h"

namespace murvi {

using namespace platform::ui;

// A null context counts as an empty store. Only ModelError is caught, so any other exception
// reaches the caller.
std::vector<BlockedProfiles::Ptr> DebugView::allProfiles(platform::data::ModelContext* context) {
  if (!context) return {};
  try {
    return context->fetch<BlockedProfiles>({std::nullopt, {{BlockedProfiles::kOrder, true}}, {}});
  } catch (const platform::data::ModelError&) {
    // Ignored: the screen shows what it can; an unreadable store lists no profiles.
    return {};
  }
}

View DebugView::body(Context& ctx) const {
  auto& manager = ctx.environment<StrategyManager>();
  auto activeProfile = ctx.state<BlockedProfiles::Ptr>("activeProfile", nullptr);
  auto showCopyConfirmation = ctx.state<bool>("showCopyConfirmation", false);
  auto dismiss = ctx.dismiss();
  // Fetched once per evaluation and shared by the soft unblock diagnostics and the profile cards,
  // so both describe the same list.
  const auto profiles = allProfiles(modelContext);
  const auto session = manager.activeSession.get();

  // The profile of the running session; kept after the session ends.
  auto loadActiveProfile = [&manager, activeProfile] {
    // Sets the state only while a session runs and never clears it, so that activities left over
    // after a session can still be matched against its profile. It runs when the screen appears
    // and on a pull to refresh.
    if (auto running = manager.activeSession.get()) activeProfile.set(running->blockedProfile());
  };

  std::vector<View> column{
      embed(DebugSection{"Strategy Manager", embed(StrategyManagerDebugCard{&manager})})};
  // Without a running session the whole section is left out, which also means the card never
  // receives an empty session.
  if (session)
    column.push_back(embed(DebugSection{"Active Session", embed(SessionDebugCard{session})}));
  column.push_back(
      embed(DebugSection{"Soft Unblock", embed(SoftUnblockDebugCard{SoftUnblockDiagnostics::capture(
                                             platform::foundation::Clock::now(), profiles)})}));
  const auto activities = platform::screentime::DeviceActivityCenter().activities();
  // Stays empty until loadActiveProfile has stored a profile. The card then omits its match row
  // instead of showing "false".
  std::optional<platform::foundation::UUID> profileId;
  if (activeProfile.get()) profileId = activeProfile.get()->id();
  column.push_back(
      embed(DebugSection{"Device Activities (" + std::to_string(activities.size()) + ")",
                         embed(DeviceActivitiesDebugCard{activities, profileId})}));
  if (!profiles.empty()) {
    std::vector<View> entries;
    for (const auto& profile : profiles) {
      std::vector<View> entry{Text(profile->name()).font(Font::headline()),
                              embed(ProfileDebugCard{profile})};
      if (auto schedule = profile->schedule()) entry.push_back(embed(ScheduleDebugCard{*schedule}));
      entry.push_back(embed(DebugSection{
          "Selected Activity", embed(SelectedActivityDebugCard{profile->selectedActivity()})}));
      // An absent list and an empty one are treated alike, so no section titled "Domains (0)"
      // appears.
      if (auto domains = profile->domains(); domains && !domains->empty())
        entry.push_back(embed(DebugSection{"Domains (" + std::to_string(domains->size()) + ")",
                                           embed(DomainsDebugCard{*domains})}));
      entries.push_back(VStack(std::move(entry), HorizontalAlignment::leading, 8)
                            .padding(Edge::vertical, 8)
                            .id(Json(profile->id().uuidString())));
      // Compares ids with the last profile to leave out the trailing divider: profiles A, B and C
      // get one after A and one after B. This relies on ids being unique in the list.
      if (profile->id() != profiles.back()->id()) entries.push_back(Divider());
    }
    column.push_back(
        embed(DebugSection{"All Profiles (" + std::to_string(profiles.size()) + ")",
                           VStack(std::move(entries), HorizontalAlignment::leading, 16)}));
  }

  // Copied into a local because naming the member inside the lambda would capture `this`, tying
  // the button's action to the lifetime of this view value. The context itself has to outlive the
  // action.
  auto* context = modelContext;
  // Fetches the profiles and reads the clock when tapped, so the report shows the state at that
  // moment, which may be newer than the cards on screen. The manager is captured by reference and
  // must still exist then. The flag is set after the clipboard is written, so the alert follows
  // the copy.
  auto copy = [&manager, context, activeProfile, showCopyConfirmation] {
    platform::app::Pasteboard::general().setString(DebugReport::markdown(
        manager, allProfiles(context), activeProfile.get(), platform::foundation::Clock::now()));
    showCopyConfirmation.set(true);
  };
  return NavigationStack(
      ScrollView(VStack(std::move(column), HorizontalAlignment::leading, 20).padding())
          .scrollIndicators(Visibility::visible)
          .identifier("debugScroll")
          .navigationTitle("Debug Mode")
          .toolbar(
              {ToolbarItem("topBarLeading", Button(SystemImage("xmark"), [dismiss] { dismiss(); })
                                                .accessibilityLabel("Cancel")
                                                .identifier("debugCancel")),
               ToolbarItem("topBarTrailing", Button(SystemImage("doc.on.doc"), copy)
                                                 .accessibilityLabel("Copy as Markdown")
                                                 .identifier("debugCopyMarkdown"))})
          .onAppear(loadActiveProfile)
          .refreshable(loadActiveProfile)
          .alert("Copied to Clipboard", showCopyConfirmation,
                 {Button(
                     "OK", [] {}, ButtonRole::cancel)},
                 std::string("Debug information has been copied as Markdown.")));
}

}  // namespace murvi
