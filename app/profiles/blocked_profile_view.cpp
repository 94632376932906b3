/*
 * Builds the profile editor as one form with its toolbar, alerts and sheets. On each pass body
 * reads the draft and the presentation flags from keyed state slots and bundles them with the
 * services into ProfileEditorActions, which the helpers take and their button closures copy. An
 * action sets a binding in that shared state, and the alert or sheet bound to it shows or hides.
 * The form sections write into the shared draft, and the stored profile is left alone until the
 * save action runs. Two conditions limit editing separately: a running session is passed to each
 * section, while the password lock disables the form group as a whole.
 */
#include "app/profiles/blocked_profile_view.h"

#include "app/editor/blocked_profile_draft.h"
#include "app/editor/blocked_profile_sections.h"
#include "app/editor/profile_lock_status_section.h"
#include "app/editor/profile_password_view.h"
#include "app/editor/strict_nfc_write_warning_view.h"
#include "app/profiles/profile_actions.h"
#include "app/profiles/profile_picker_sheets.h"
#include "app/ui/content_sized_sheet.h"
#include "app/ui/text_field_alert.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/nfc_writer.h"
#include "app/unlock/product_web_host.h"
#include "app/unlock/qr_code_view.h"
#include "app/unlock/strategy_start_settings_view.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/data.h"
#include "platform/foundation/run_loop.h"

namespace murvi {

namespace ui = platform::ui;

std::vector<ui::Detent> BlockedProfileView::startSettingsFallbackDetents(
    StrategyStartSettingsKind kind) {
  // With a single detent there is no smaller height to drag the sheet down to; the other kinds
  // start at medium and can be pulled up.
  if (kind == StrategyStartSettingsKind::temporaryAccess) return {ui::Detent::large()};
  return {ui::Detent::medium(), ui::Detent::large()};
}

// The link depends on the id alone, so renaming a profile leaves links already written or shown
// unchanged.
std::string BlockedProfileView::profileLink(const BlockedProfiles& profile) {
  return "https://" + std::string(kProductWebHost) + "/profile/" + profile.id().uuidString();
}

namespace {

// The spacer takes the rest of the row, which keeps the lock and the text at the leading edge when
// the frame stretches to full width.
ui::View sessionBanner() {
  return ui::Section(
      {ui::HStack(
           {ui::SystemImage("lock.fill").font(ui::Font::title2()).foreground(ui::Color::orange()),
            ui::Text("A session is active. Stop it before editing this profile.")
                .font(ui::Font::subheadline())
                .foreground(ui::Color::red()),
            ui::Spacer()},
           ui::VerticalAlignment::center, 12)
           .frame(ui::Frame{.maxWidth = ui::infinity})
           .identifier("profileSessionBanner")});
}

// Builds the ten field sections in the order they appear. They share one draft, so a choice in one
// section, such as the strategy, is visible to the others on the next pass. The password lock is
// not passed in here, because body applies it to the whole group.
std::vector<ui::View> formSections(const ProfileEditorActions& a, bool sessionActive) {
  const auto& s = a.state;
  const auto& d = s.draft;
  const bool off = sessionActive;
  // The callback runs after this function has returned, so it holds its own copy of the binding
  // and not the local reference to the state.
  auto setStartSettings = s.startSettingsDestination;
  return {
      BlockedProfileNameSection{d, off}.view(),
      BlockedProfileStrategySection{
          d, s.showingStrategyPicker, off, a.profile != nullptr,
          [setStartSettings](StrategyStartSettingsKind kind) { setStartSettings.set(kind); }}
          .view(),
      BlockedProfileAppsSection{d, s.showingActivityPicker, off}.view(),
      BlockedProfileDomainsSection{d, s.showingDomainPicker, off}.view(),
      BlockedProfileStrictUnlocksSection{d, off}.view(),
      BlockedProfileScheduleSection{d, s.showingSchedulePicker, off}.view(),
      BlockedProfileBreaksSection{d, off}.view(),
      BlockedProfileStrictSafeguardsSection{d, off}.view(),
      BlockedProfileSessionSafeguardsSection{d, off}.view(),
      BlockedProfileNotificationsSection{d, a.profile, off}.view(),
  };
}

// The items depend on three facts: Cancel is there in each case, the actions group needs an
// existing profile, and the checkmark needs that no session runs. A new profile during a session
// therefore shows Cancel alone, while a locked profile without a session shows all three with the
// checkmark disabled.
std::vector<ui::View> toolbarItems(const ProfileEditorActions& a, bool sessionActive,
                                   bool isLocked) {
  std::vector<ui::View> items{
      ui::ToolbarItem("topBarLeading", ui::Button(ui::SystemImage("xmark"), a.dismiss)
                                           .accessibilityLabel("Cancel")
                                           .identifier("profileCancel"))};
  if (a.profile) {
    items.push_back(
        ui::ToolbarItem("topBarTrailing", profileActionsGroup(a, sessionActive, isLocked)));
  }
  if (!sessionActive) {
    // The name is tested as typed, so blanks count as a name here. The button stays visible but
    // disabled while the name is empty or the profile is locked.
    items.push_back(ui::ToolbarItem(
        "topBarTrailing", ui::Button(ui::SystemImage("checkmark"), [a] { a.saveProfile(); })
                              .accessibilityLabel(a.profile ? "Update" : "Create")
                              .disabled(a.state.draft->name->empty() || isLocked)
                              .identifier("profileSave")));
  }
  return items;
}

// An alert's button closes its alert after the action ran; an action that may show the next
// alert (a failure) runs once this one is closed.
void afterAlertCloses(std::function<void()> action) {
  // Posting returns at once and the action runs on a later turn of the main loop. Run directly, an
  // action that sets a new alertIdentifier would have it wiped when the closing alert writes false
  // to its binding, and the user would not see the failure.
  platform::foundation::RunLoop::main().post(std::move(action));
}

// Wraps the screen in the one alert that alertIdentifier names. There is a single slot, so setting
// a second alert replaces the first and two cannot show together.
ui::View makeAlert(ui::View screen, const ProfileEditorActions& a) {
  const auto& alert = a.state.alertIdentifier;
  auto current = alert.get();
  // Turns the optional identifier into the on/off flag an alert needs. Writing false clears the
  // slot; writing true is ignored, because a bare flag could not say which alert to show.
  ui::Binding<bool> shown([alert] { return alert.get().has_value(); },
                          [alert](const bool& on) {
                            if (!on) alert.set(std::nullopt);
                          });
  // With no alert pending the modifier is still attached, with a binding that reads false.
  if (!current) return screen.alert("", shown, {});
  switch (current->id) {
    case AlertIdentifier::AlertType::deleteProfile:
      return screen.alert(
          "Delete Profile", shown,
          {ui::Button(
               "Cancel", [] {}, ui::ButtonRole::cancel)
               .identifier("profileDeleteCancel"),
           ui::Button(
               "Delete", [a] { afterAlertCloses([a] { a.confirmDelete(); }); },
               ui::ButtonRole::destructive)
               .identifier("profileDeleteConfirm")},
          std::string(
              "Are you sure you want to delete this profile? This action cannot be undone."));
    case AlertIdentifier::AlertType::removePassword:
      return screen.alert(
          "Remove Password?", shown,
          {ui::Button(
               "Cancel", [] {}, ui::ButtonRole::cancel)
               .identifier("profileRemovePasswordCancel"),
           ui::Button(
               "Remove Password", [a] { afterAlertCloses([a] { a.confirmRemovePassword(); }); },
               ui::ButtonRole::destructive)
               .identifier("profileRemovePasswordConfirm")},
          std::string("Anyone using this device will be able to edit or delete this profile."));
    // The profile is already saved here, so OK leaves the editor. The dismissal is posted like the
    // other follow-up actions, so that the alert is gone before its screen goes.
    case AlertIdentifier::AlertType::scheduleNotSet:
      return screen.alert("Schedule Not Set", shown,
                          {ui::Button("OK", [a] { afterAlertCloses([a] { a.dismiss(); }); })
                               .identifier("profileScheduleOk")},
                          current->errorMessage.value_or(""));
    // Leaves the switch for the general alert below, which has its own fallback text when no
    // message was given.
    case AlertIdentifier::AlertType::error:
      break;
  }
  return screen.alert("Error", shown, {ui::Button("OK", [] {}).identifier("profileErrorOk")},
                      current->errorMessage.value_or("An unknown error occurred"));
}

// Chains every sheet of the editor onto the screen, each driven by its own binding. The locals are
// copied into the builders because these run when a sheet opens, after this function has returned.
ui::View presentations(ui::View screen, const ProfileEditorActions& a) {
  const auto& s = a.state;
  const auto draft = s.draft;
  const auto profile = a.profile;
  auto authorization = s.editAuthorization;
  return withProfilePickerSheets(screen, draft,
                                 {s.showingActivityPicker, s.showingDomainPicker,
                                  s.showingSchedulePicker, s.showingStrategyPicker})
      .sheet<ProfilePasswordDestination>(
          s.passwordDestination,
          [a, authorization](const ProfilePasswordDestination& destination) {
            // The authorization is read when the sheet is built, so the password view gets the
            // current one and not the one from the pass that attached the sheet. An unlock hands
            // its result back through acceptAuthorization. The id makes another destination count
            // as a different view.
            return ProfilePasswordView{destination.profile, destination.mode, authorization.get(),
                                       [a](ProfileEditAuthorization::Ptr unlocked) {
                                         a.acceptAuthorization(std::move(unlocked));
                                       },
                                       a.context}
                .view()
                .id(ui::Json(destination.id()));
          })
      .sheet<StrategyStartSettingsKind>(
          s.startSettingsDestination,
          [draft](const StrategyStartSettingsKind& kind) {
            // The view gets the draft's name as a plain value but a binding to its strategy data,
            // so changes made in the sheet land in the draft and wait for the save like any other
            // field.
            return contentSizedSheet(
                StrategyStartSettingsView{kind, draft->name.get(), draft->strategyData.binding()}
                    .view(),
                BlockedProfileView::startSettingsFallbackDetents(kind));
          })
      .sheet(s.showingGeneratedQRCode,
             [profile] {
               // A profile still being created has no id to link to, so the sheet is empty. The
               // name shown is the stored one, not an unsaved edit in the draft.
               return profile
                          ? QRCodeView{BlockedProfileView::profileLink(*profile), profile->name()}
                                .view()
                          : ui::EmptyView();
             })
      .sheet(s.showingInsights,
             [profile, insights = a.insights] {
               // Needs both a saved profile and the callback from the home screen; without either
               // the sheet is empty.
               return profile && insights ? insights(profile) : ui::EmptyView();
             })
      .sheet(s.showingStrictNFCWriteWarning, [a, profile] {
        // The sheet decides nothing itself: its two callbacks cancel or continue the write that
        // was held back for this warning. The generic wording stands in when there is no stored
        // profile to name.
        return StrictNFCWriteWarningView{profile ? profile->name() : "this profile",
                                         [a] { a.cancelStrictNFCWrite(); },
                                         [a] { a.continueStrictNFCWrite(); }}
            .view()
            .presentationDetents({ui::Detent::height(520), ui::Detent::large()})
            .presentationDragIndicator(ui::Visibility::visible);
      });
}

}  // namespace

ui::View BlockedProfileView::body(ui::Context& ctx) const {
  auto& strategy = ctx.environment<StrategyManager>();
  auto& nfcWriter = ctx.environment<NFCWriter>();
  ctx.environment<ThemeManager>();
  auto draftSlot = ctx.state<BlockedProfileDraftPtr>("draft", nullptr);
  // Runs on the first pass only. Later passes find the same draft in the slot, so edits survive
  // each rebuild; creating it anew here would throw them away. A null profile gives the draft for
  // a new one.
  if (!draftSlot.get()) draftSlot.set(std::make_shared<BlockedProfileDraft>(profile.get()));
  // Each slot is found again by its string key, so a key has to stay the same from pass to pass
  // and must not be used twice in this view.
  ProfileEditorState state{
      .draft = draftSlot.get(),
      .editAuthorization = ctx.state<ProfileEditAuthorization::Ptr>("editAuthorization", nullptr),
      .passwordDestination =
          ctx.state<std::optional<ProfilePasswordDestination>>("passwordDestination", std::nullopt),
      .showingGeneratedQRCode = ctx.state<bool>("showingGeneratedQRCode", false),
      .showingActivityPicker = ctx.state<bool>("showingActivityPicker", false),
      .showingDomainPicker = ctx.state<bool>("showingDomainPicker", false),
      .showingSchedulePicker = ctx.state<bool>("showingSchedulePicker", false),
      .showingStrategyPicker = ctx.state<bool>("showingStrategyPicker", false),
      .startSettingsDestination = ctx.state<std::optional<StrategyStartSettingsKind>>(
          "startSettingsDestination", std::nullopt),
      .alertIdentifier = ctx.state<std::optional<AlertIdentifier>>("alertIdentifier", std::nullopt),
      .pendingNFCWriteURL =
          ctx.state<std::optional<std::string>>("pendingNFCWriteURL", std::nullopt),
      .showingStrictNFCWriteWarning = ctx.state<bool>("showingStrictNFCWriteWarning", false),
      .showingClonePrompt = ctx.state<bool>("showingClonePrompt", false),
      .cloneName = ctx.state<std::string>("cloneName", ""),
      .showingInsights = ctx.state<bool>("showingInsights", false),
  };
  // Sections change the draft in place while the pointer in the slot stays the same, so the object
  // itself must be observed. Without this, typing the first letter of a name would not enable the
  // checkmark.
  ctx.observe(*state.draft);
  // This bundle is copied into nearly every closure below. The copies share the draft and the
  // bindings, but hold plain pointers to the context, the strategy manager and the NFC writer,
  // which must outlive the closures.
  const ProfileEditorActions a{.context = context,
                               .profile = profile,
                               .strategy = &strategy,
                               .nfcWriter = &nfcWriter,
                               .state = state,
                               .dismiss = ctx.dismiss(),
                               .scenePhase = ctx.scenePhase(),
                               .insights = insights};
  // These three are read once per pass, so that the sections, the toolbar and the banner agree
  // with each other.
  const bool sessionActive = a.sessionActive();
  const bool hasPassword = a.hasPassword();
  const bool isLocked = a.isLocked();

  // Top to bottom: lock status if a password is set, the banner if a session runs, then the
  // fields. The lock status stays outside the disabled group below, otherwise its unlock button
  // would be dead exactly when it is needed.
  std::vector<ui::View> sections;
  if (hasPassword) {
    sections.push_back(ProfileLockStatusSection{
        isLocked, sessionActive, [a] { a.showPasswordSheet(ProfilePasswordMode::unlock); },
        [a] {
          a.lockEditing();
        }}.view());
  }
  if (sessionActive) sections.push_back(sessionBanner());
  // A group, not a stack: each of the ten stays a section of the form, with its own title.
  sections.push_back(ui::Group(formSections(a, sessionActive))
                         .disabled(isLocked)
                         .identifier("profileFormSections"));

  // A comparable text form of the credential's bytes, used only to notice a change. Setting,
  // replacing or removing the password gives a different string, and the onChange below then
  // revokes the authorization that was obtained under the old credential.
  const auto credential = profile && profile->editLockCredential()
                              ? platform::foundation::base64Encode(*profile->editLockCredential())
                              : std::string();
  auto screen =
      ui::Form(sections)
          .modifier("scrollDismissesKeyboard", ui::args::Name{"interactively"})
          .navigationTitle(profile ? "Edit Profile" : "New Profile")
          .toolbar(toolbarItems(a, sessionActive, isLocked))
          .background(TextFieldAlert{
              state.showingClonePrompt, "Duplicate Profile", std::nullopt, state.cloneName,
              "Profile Name", "Create", "Cancel",
              [a](const std::string& text) {
                a.confirmDuplicate(text);
              }}.view())
          .onChange<int>(static_cast<int>(ctx.scenePhase()),
                         [a](const int&, const int& now) {
                           // Other phases are ignored, so the profile stays unlocked until the app
                           // really goes to the background.
                           if (static_cast<ui::ScenePhase>(now) == ui::ScenePhase::background)
                             a.lockEditing();
                         })
          .onChange<bool>(sessionActive,
                          [a](const bool&, const bool& now) {
                            // Reacts to a session starting, not to one ending: when it stops, the
                            // profile stays locked until the user unlocks it again.
                            if (now) a.lockEditing();
                          })
          .onChange<std::string>(
              credential, [a](const std::string&, const std::string&) { a.revokeAuthorization(); })
          .onDisappear([a] { a.revokeAuthorization(); });
  // The alert goes around the screen that already carries the sheets, and the navigation stack
  // around both, so that the title and the toolbar have a bar to appear in.
  return ui::NavigationStack(makeAlert(presentations(screen, a), a)).identifier("profileEditor");
}

}  // namespace murvi
