/*
 * Shows the profiles as a list, or a welcome card when there are none, and carries out deleting
 * and reordering. Each pass of the body fetches the profiles and the running session again, and
 * the builders turn them into rows and toolbar items. Actions write to the ListState bindings,
 * which in turn present the sheets and alerts. Deletes and moves go through the two static
 * methods, which report refusals and failures as values and roll the context back when the store
 * throws, so that the screen only has to translate the result into state.
 */
#include "app/profiles/blocked_profile_list_view.h"

#include <algorithm>
#include <iostream>

#include "app/profiles/blocked_profile_data_export_view.h"
#include "app/profiles/blocked_profile_view.h"
#include "app/profiles/guided_blocked_profile_creation_view.h"
#include "app/profiles/profile_row.h"
#include "app/ui/theme_manager.h"
#include "core/model/blocked_profile_session.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

namespace ui = platform::ui;
using platform::data::ModelContext;

namespace {

// Bindings to the screen's state slots, copied into the actions. The optional ones present a sheet
// or an alert by holding a value, so clearing the value is what takes it away.
struct ListState {
  ui::Binding<std::optional<ProfileCreationDestination>> profileCreationDestination;
  ui::Binding<bool> showingDataExport;
  ui::Binding<std::optional<BlockedProfiles::Ptr>> profileToEdit;
  ui::Binding<bool> showErrorAlert;
  ui::Binding<std::optional<BlockedProfiles::Ptr>> profileToUnlockForDeletion;
  ui::Binding<bool> showingUnlockForDeletion;
  ui::Binding<ui::EditMode> editMode;
  ui::Binding<std::optional<std::string>> failureMessage;
};

// Called after a failed delete or move. It catches its own failure so that the caller can still
// return the error that came first, which is the one the user needs to see.
void discardPendingChanges(ModelContext& context) {
  try {
    context.rollback();
  } catch (const std::exception& e) {
    // Ignored: the store cannot be read either; the list then shows nothing until it can.
    std::cerr << "Failed to discard unsaved changes: " << e.what() << "\n";
  }
}

// A failed lookup counts as no running session.
BlockedProfileSession::Ptr runningSession(ModelContext& context) {
  return BlockedProfileSession::mostRecentActiveSession(context);
}

// A failed fetch is logged and gives an empty list, so the page then falls back to the welcome
// card instead of letting the exception out of the body.
std::vector<BlockedProfiles::Ptr> listedProfiles(ModelContext& context) {
  try {
    return BlockedProfiles::fetchProfiles(context);
  } catch (const std::exception& e) {
    std::cerr << "Failed to fetch profiles: " << e.what() << "\n";
    return {};
  }
}

// Runs the delete and maps each outcome to the state that shows it. The offsets are applied to a
// list fetched at this moment, so they name the right profiles only if it comes back in the order
// the rows were shown.
void handleDelete(const ListState& state, ModelContext* context, const std::vector<int>& offsets) {
  using Kind = BlockedProfileListView::DeleteOutcome::Kind;
  auto outcome =
      BlockedProfileListView::deleteProfiles(listedProfiles(*context), offsets, *context);
  switch (outcome.kind) {
    case Kind::deleted:
      // Nothing to present: the profiles are gone from the store, and the next pass of the body
      // fetches what is left.
      break;
    case Kind::activeProfileRefused:
      state.showErrorAlert.set(true);
      break;
    case Kind::lockedProfileRefused:
      // The profile is stored before the alert is raised, because the alert's Open Profile button
      // takes its target from this slot.
      state.profileToUnlockForDeletion.set(outcome.lockedProfile);
      state.showingUnlockForDeletion.set(true);
      break;
    case Kind::failed:
      state.failureMessage.set(outcome.error);
      break;
  }
}

ui::View welcomeCard(const ListState& state, bool isBlocking,
                     const BlockedProfileListView::WelcomeCard& welcome) {
  auto create = [state, isBlocking](ProfileCreationDestination destination) {
    // While a session runs the card's taps do nothing.
    if (!isBlocking) state.profileCreationDestination.set(destination);
  };
  // The card is a std::function that may be left empty, and calling an empty one throws, so an
  // empty view stands in for it.
  auto card = welcome ? welcome([create] { create(ProfileCreationDestination::guided); },
                                [create] { create(ProfileCreationDestination::advanced); })
                      : ui::EmptyView();
  return ui::ScrollView(ui::VStack({card}, ui::HorizontalAlignment::center)
                            .frame(ui::Frame{.maxWidth = ui::infinity}))
      .identifier("profilesWelcome");
}

// Builds the rows in one of two ways, depending on edit mode, and adds the delete and move
// handlers only while editing. Both ways share the same row builder and the same key, so a profile
// keeps its identity when the mode changes.
ui::View profileList(const std::vector<BlockedProfiles::Ptr>& profiles,
                     const std::string& activeProfileId, const ListState& state,
                     ModelContext* context) {
  const bool editing = state.editMode.get() == ui::EditMode::active;
  auto row = [state, activeProfileId](const BlockedProfiles::Ptr& p) {
    const auto id = p->id().uuidString();
    return ProfileRow{p, id == activeProfileId}
        .view()
        .contentShape(ui::Rectangle())
        .onTapGesture([state, p] {
          // The mode is read when the tap comes, not when the row is built, so a tap during
          // editing does not open the editor.
          if (state.editMode.get() == ui::EditMode::inactive) state.profileToEdit.set(p);
        })
        .identifier("profileRow." + id);
  };
  auto key = [](const BlockedProfiles::Ptr& p) { return p->id().uuidString(); };
  // Only the rows near what the page shows are built; while editing, every row is there to be
  // deleted or moved by its place in the list.
  auto rows = editing ? ui::ForEach(profiles, key, row)
                      : ui::LazyForEach(profiles.size(), [profiles, row, key](std::size_t i) {
                          // The lazy list is given only a count and an index, so the key that
                          // ForEach takes as an argument has to be attached to each row here. The
                          // lambda holds its own copy of the profiles because rows may be built
                          // after this function has returned.
                          return row(profiles[i]).id(key(profiles[i]));
                        });
  if (editing) {
    rows = rows.onDelete([state, context](const std::vector<int>& offsets) {
                 handleDelete(state, context, offsets);
               })
               .onMove([state, context](const std::vector<int>& from, int to) {
                 // Like a delete, a move applies its offsets to a freshly fetched list. A returned
                 // text means that nothing was stored and goes to the error alert.
                 if (auto error = BlockedProfileListView::moveProfiles(listedProfiles(*context),
                                                                       from, to, *context)) {
                   state.failureMessage.set(*error);
                 }
               });
  }
  // The list receives the binding itself, not the current mode, so it shares the slot that the
  // toolbar's Done and Edit/Move buttons write.
  return ui::List({rows}).environment(ui::env::editMode,
                                      std::optional<ui::Binding<ui::EditMode>>(state.editMode));
}

// Close is present in every state; the rest depends on the mode, on whether there are profiles and
// on whether a session runs.
std::vector<ui::View> toolbarItems(bool hasProfiles, bool isBlocking, const ListState& state,
                                   ui::DismissAction dismiss) {
  std::vector<ui::View> items{ui::ToolbarItem(
      "topBarLeading", ui::Button(ui::SystemImage("xmark"), [dismiss] { dismiss(); })
                           .accessibilityLabel("Close")
                           .identifier("profilesClose"))};
  // Depends on the mode alone and not on hasProfiles, so edit mode can still be left after the
  // last profile has been deleted.
  if (state.editMode.get() == ui::EditMode::active) {
    items.push_back(ui::ToolbarItem(
        "topBarTrailing", ui::Button(ui::SystemImage("checkmark.circle"),
                                     [state] { state.editMode.set(ui::EditMode::inactive); })
                              .accessibilityLabel("Done")
                              .identifier("profilesDoneEditing")));
  }
  if (hasProfiles) {
    items.push_back(
        ui::ToolbarItem("topBarTrailing",
                        ui::Menu(ui::SystemImage("ellipsis.circle"),
                                 {ui::Button(ui::Label("Edit/Move", "pencil"),
                                             [state] { state.editMode.set(ui::EditMode::active); })
                                      .identifier("profilesEditMove"),
                                  ui::Button(ui::Label("Export Data", "square.and.arrow.up"),
                                             [state] { state.showingDataExport.set(true); })
                                      .identifier("profilesExport")})
                            .accessibilityLabel("More")
                            .identifier("profilesMoreMenu")));
  }
  // Creating a profile is withheld while a session runs, the same rule the welcome card applies to
  // its taps.
  if (!isBlocking) {
    items.push_back(ui::ToolbarItem(
        "topBarTrailing",
        ui::Menu(ui::SystemImage("plus"),
                 {ui::Button(ui::Label("Guided Setup", "list.bullet.clipboard"),
                             [state] {
                               state.profileCreationDestination.set(
                                   ProfileCreationDestination::guided);
                             })
                      .identifier("profilesNewGuided"),
                  ui::Button(ui::Label("Full Profile Editor", "slider.horizontal.3"),
                             [state] {
                               state.profileCreationDestination.set(
                                   ProfileCreationDestination::advanced);
                             })
                      .identifier("profilesNewAdvanced")})
            .accessibilityLabel("New Profile")
            .identifier("profilesNewMenu")));
  }
  return items;
}

}  // namespace

// Deletes all the requested rows or none of them: both refusals are checked over the whole
// selection before the first profile is touched. The running profile is checked first, so a
// selection holding both a running and a locked profile is refused as active.
BlockedProfileListView::DeleteOutcome BlockedProfileListView::deleteProfiles(
    const std::vector<BlockedProfiles::Ptr>& profiles, const std::vector<int>& offsets,
    ModelContext& context) {
  std::vector<int> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  // Drops offsets outside the list, which would otherwise index past its ends below. With five
  // profiles, offsets 4, -1, 1 and 7 come down to 1 and 4. If none remain, nothing is deleted and
  // the positions are still renumbered.
  sorted.erase(
      std::remove_if(sorted.begin(), sorted.end(),
                     [&](int i) { return i < 0 || i >= static_cast<int>(profiles.size()); }),
      sorted.end());
  const auto running = runningSession(context);
  // A session may have no profile; then no row is refused as active.
  const auto runningProfile = running ? running->blockedProfile() : nullptr;
  for (int i : sorted) {
    if (runningProfile && runningProfile->id() == profiles[i]->id()) {
      return {DeleteOutcome::Kind::activeProfileRefused, nullptr, ""};
    }
  }
  for (int i : sorted) {
    // The offsets are sorted, so the profile reported is the locked one nearest the top of the
    // list. Any further locked ones go unmentioned until the next attempt.
    if (profiles[i]->editLockCredential()) {
      return {DeleteOutcome::Kind::lockedProfileRefused, profiles[i], ""};
    }
  }
  try {
    for (int i : sorted) BlockedProfiles::deleteProfile(profiles[i], context, nullptr);
    // Fetched again because `profiles` still holds the deleted entries, which must not be given
    // positions.
    BlockedProfiles::reorderProfiles(BlockedProfiles::fetchProfiles(context), context);
  } catch (const std::exception& e) {
    std::cerr << "Failed to delete or reorder profiles: " << e.what() << "\n";
    // The list shows what the store holds, and a later save must not finish this deletion
    // behind the user's back.
    discardPendingChanges(context);
    return {DeleteOutcome::Kind::failed, nullptr, e.what()};
  }
  // The default outcome is Kind::deleted, with no profile and no error text.
  return {};
}

// Splits the list into moved and kept rows and puts the moved ones back as a block, in their old
// relative order. `to` counts places in the list as it was before anything was taken out. Moving
// row 0 of A, B, C, D to 3 gives B, C, A, D; moving row 3 to 1 gives A, D, B, C.
std::optional<std::string> BlockedProfileListView::moveProfiles(
    std::vector<BlockedProfiles::Ptr> profiles, const std::vector<int>& from, int to,
    ModelContext& context) {
  std::vector<int> sources = from;
  // The binary search below needs the indexes in ascending order. An index outside the list
  // matches no row and so has no effect.
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  std::vector<BlockedProfiles::Ptr> moved, kept;
  int insertAt = 0;
  for (int i = 0; i < static_cast<int>(profiles.size()); ++i) {
    const bool isSource = std::binary_search(sources.begin(), sources.end(), i);
    // Turns `to` into a place among the kept rows by counting the ones before it. For row 0 moved
    // to 3, rows 1 and 2 count, so the block goes in at 2 and not at 3.
    if (i < to && !isSource) ++insertAt;
    (isSource ? moved : kept).push_back(profiles[i]);
  }
  kept.insert(kept.begin() + std::min<std::size_t>(insertAt, kept.size()), moved.begin(),
              moved.end());
  try {
    // Takes the complete list, not just the moved rows, because one move shifts the positions of
    // the rows between the old place and the new one.
    BlockedProfiles::reorderProfiles(kept, context);
  } catch (const std::exception& e) {
    std::cerr << "Failed to reorder profiles: " << e.what() << "\n";
    // Without the rollback, positions changed before the failure would stay pending in the context
    // and a later save could store them.
    discardPendingChanges(context);
    return std::string(e.what());
  }
  return std::nullopt;
}

// Reads the state and the store, picks the card or the list, and then hangs every sheet and alert
// on that one content, so they work the same way in both cases.
ui::View BlockedProfileListView::body(ui::Context& ctx) const {
  ctx.environment<ThemeManager>();
  auto& strategy = ctx.environment<StrategyManager>();
  ListState state{
      .profileCreationDestination = ctx.state<std::optional<ProfileCreationDestination>>(
          "profileCreationDestination", std::nullopt),
      .showingDataExport = ctx.state<bool>("showingDataExport", false),
      .profileToEdit =
          ctx.state<std::optional<BlockedProfiles::Ptr>>("profileToEdit", std::nullopt),
      .showErrorAlert = ctx.state<bool>("showErrorAlert", false),
      .profileToUnlockForDeletion = ctx.state<std::optional<BlockedProfiles::Ptr>>(
          "profileToUnlockForDeletion", std::nullopt),
      .showingUnlockForDeletion = ctx.state<bool>("showingUnlockForDeletion", false),
      .editMode = ctx.state<ui::EditMode>("editMode", ui::EditMode::inactive),
      .failureMessage = ctx.state<std::optional<std::string>>("failureMessage", std::nullopt)};
  // Sessions started or ended elsewhere reach the list through the session controller.
  (void)strategy.activeSession.get();
  auto* context = this->context;
  const auto profiles = listedProfiles(*context);
  const auto running = runningSession(*context);
  const std::string activeProfileId =
      running && running->blockedProfile() ? running->blockedProfile()->id().uuidString() : "";
  // Looks at the session and not at its profile: a session without a profile marks no row as
  // active but still holds back the creation of new ones.
  const bool isBlocking = running != nullptr;

  auto content = profiles.empty() ? welcomeCard(state, isBlocking, welcome)
                                  : profileList(profiles, activeProfileId, state, context);
  auto failure = state.failureMessage;
  // Derives the alert's bool from the optional text. Closing the alert writes false, which clears
  // the message; a write of true does nothing.
  ui::Binding<bool> showsFailure([failure] { return failure.get().has_value(); },
                                 [failure](const bool& on) {
                                   if (!on) failure.set(std::nullopt);
                                 });
  auto unlockTarget = state.profileToUnlockForDeletion;
  auto screen =
      content.navigationTitle("Profiles")
          .toolbar(toolbarItems(!profiles.empty(), isBlocking, state, ctx.dismiss()))
          .sheet<ProfileCreationDestination>(
              state.profileCreationDestination,
              [context, insights = insights](const ProfileCreationDestination& destination) {
                // A null profile asks either view for a new profile. The insights function is
                // copied into the lambda, so the sheet does not depend on this view object still
                // existing.
                return destination == ProfileCreationDestination::guided
                           ? GuidedBlockedProfileCreationView{context, nullptr}.view()
                           : BlockedProfileView{context, nullptr, insights}.view();
              })
          .sheet<BlockedProfiles::Ptr>(
              state.profileToEdit,
              [context, insights = insights](const BlockedProfiles::Ptr& profile) {
                return BlockedProfileView{context, profile, insights}.view();
              })
          .sheet(state.showingDataExport,
                 [context] { return BlockedProfileDataExportView{context}.view(); })
          .alert("Cannot Delete Active Profile", state.showErrorAlert,
                 {ui::Button(
                      "OK", [] {}, ui::ButtonRole::cancel)
                      .identifier("profilesActiveOk")},
                 std::string("You cannot delete a profile that is currently active. Please "
                             "switch to a different profile first."))
          .alert("Unlock to Delete", state.showingUnlockForDeletion,
                 {ui::Button(
                      "Cancel", [unlockTarget] { unlockTarget.set(std::nullopt); },
                      ui::ButtonRole::cancel)
                      .identifier("profilesUnlockCancel"),
                  ui::Button("Open Profile",
                             [state] {
                               // Leaves edit mode first, so that the list is back to its normal
                               // state behind the editor and a tap on a row opens a profile again.
                               state.editMode.set(ui::EditMode::inactive);
                               // The target has to be copied to the editor's slot before the next
                               // line clears it; the other way round, the editor would be handed
                               // no profile.
                               state.profileToEdit.set(state.profileToUnlockForDeletion.get());
                               state.profileToUnlockForDeletion.set(std::nullopt);
                             })
                      .identifier("profilesUnlockOpen")},
                 std::string("Open this profile and enter its password before deleting it "
                             "from the profile menu."))
          .alert("Error", showsFailure,
                 {ui::Button("OK", [failure] { failure.set(std::nullopt); })
                      .identifier("profilesErrorOk")},
                 state.failureMessage.get().value_or("An unknown error occurred"));
  return ui::NavigationStack(screen);
}

}  // namespace murvi
