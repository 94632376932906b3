/*
 * Carries out the profile editor's commands and builds the toolbar group that starts them. The
 * methods write through the bindings in the editor state to open or close sheets and alerts, and
 * pass the current edit authorization to the model calls that need it. Those calls report failure
 * by throwing, and the message then reaches the user through showError(). Removing a password and
 * deleting take two steps: the menu entry sets an alert type, and the confirm method does the
 * work.
 */
#include "app/profiles/profile_actions.h"

#include "app/editor/blocked_profile_draft.h"
#include "app/unlock/nfc_writer.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/strategies/strategy_manager.h"
#include "platform/data/model_context.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_trimming.h"

namespace murvi {

namespace ui = platform::ui;

namespace {

// The write waits for the warning sheet to be gone.
constexpr double kNFCWriteDelaySeconds = 0.3;

}  // namespace

// Joins the profile's UUID and the mode, so two destinations for one profile are equal only if
// their modes match. Without a profile the id starts with the hyphen.
std::string ProfilePasswordDestination::id() const {
  return (profile ? profile->id().uuidString() : std::string()) + "-" + std::string(rawValue(mode));
}

// Does not ask which profile the session belongs to, so a session of another profile blocks the
// actions here too.
bool ProfileEditorActions::sessionActive() const {
  auto session = strategy->activeSession.get();
  return session && session->isActive();
}

bool ProfileEditorActions::hasPassword() const {
  return profile && profile->editLockCredential().has_value();
}

// hasPassword() comes first because it also proves that the profile is not null before it is
// dereferenced.
bool ProfileEditorActions::isLocked() const {
  const auto authorization = state.editAuthorization.get();
  return hasPassword() && (!authorization || !authorization->isValid(*profile));
}

void ProfileEditorActions::showError(const std::string& message) const {
  state.alertIdentifier.set(AlertIdentifier{AlertIdentifier::AlertType::error, message});
}

// On failure the authorization is kept and the editor stays open, so the user can try again.
void ProfileEditorActions::saveProfile() const {
  if (sessionActive()) return;
  try {
    state.draft->save(profile, *context, state.editAuthorization.get().get());
  } catch (const std::exception& e) {
    showError(e.what());
    return;
  }
  // Done before the schedule check, so the authorization ends with the save even when the editor
  // stays open for the alert.
  revokeAuthorization();
  // Saved, but without its schedule: the user hears why before the editor closes.
  if (auto refused = state.draft->scheduleRegistrationError.get()) {
    state.alertIdentifier.set(
        AlertIdentifier{AlertIdentifier::AlertType::scheduleNotSet, *refused});
    return;
  }
  dismiss();
}

void ProfileEditorActions::acceptAuthorization(ProfileEditAuthorization::Ptr authorization) const {
  if (!authorization) return;
  // A password typed just before the app left the foreground or a session began must not
  // leave the profile open.
  if (scenePhase != ui::ScenePhase::active || sessionActive()) {
    // Marks the object itself instead of just dropping the pointer, so any other holder of the
    // same authorization sees it as revoked.
    authorization->isRevoked = true;
    return;
  }
  state.editAuthorization.set(std::move(authorization));
}

// The flag has to be set before the binding is cleared, since the binding is where the pointer
// comes from.
void ProfileEditorActions::revokeAuthorization() const {
  if (auto authorization = state.editAuthorization.get()) authorization->isRevoked = true;
  state.editAuthorization.set(nullptr);
}

// Closes what could still edit the profile: the password sheet, the four pickers, the start
// settings, the clone prompt and any alert. The QR code, the insights and a pending tag write are
// left as they are.
void ProfileEditorActions::lockEditing() const {
  revokeAuthorization();
  state.passwordDestination.set(std::nullopt);
  state.showingActivityPicker.set(false);
  state.showingDomainPicker.set(false);
  state.showingSchedulePicker.set(false);
  state.showingStrategyPicker.set(false);
  state.startSettingsDestination.set(std::nullopt);
  state.showingClonePrompt.set(false);
  state.alertIdentifier.set(std::nullopt);
}

void ProfileEditorActions::showPasswordSheet(ProfilePasswordMode mode) const {
  if (!profile || sessionActive()) return;
  state.passwordDestination.set(ProfilePasswordDestination{profile, mode});
}

void ProfileEditorActions::confirmRemovePassword() const {
  if (sessionActive() || !profile) return;
  try {
    // A throw here ends the call before the credential is touched.
    ProfileEditAuthorization::requireAuthorization(*profile, state.editAuthorization.get().get());
  } catch (const std::exception& e) {
    showError(e.what());
    return;
  }
  // Read before the credential is cleared, because the failure path needs the old value to put
  // back.
  const auto remembered = profile->editLockCredential();
  profile->setEditLockCredential(std::nullopt);
  try {
    context->save();
  } catch (const std::exception& e) {
    // The profile stays protected as it is stored.
    profile->setEditLockCredential(remembered);
    showError(e.what());
    return;
  }
  revokeAuthorization();
}

void ProfileEditorActions::writeProfileLinkToTag() const {
  if (!profile) return;
  const auto link = BlockedProfileView::profileLink(*profile);
  // If the profile has an NFC tag among its physical unblock items, the link is parked and a
  // warning is shown; nothing is written until continueStrictNFCWrite() runs. Otherwise the write
  // starts at once.
  if (profile->hasPhysicalUnblockItem(PhysicalUnblockItem::PhysicalUnblockType::nfc)) {
    state.pendingNFCWriteURL.set(link);
    state.showingStrictNFCWriteWarning.set(true);
    return;
  }
  nfcWriter->writeURL(link);
}

// Clears the parked link before scheduling the write, so a second call finds nothing and just
// closes the warning instead of writing twice. The local copy keeps the link for the delayed call.
void ProfileEditorActions::continueStrictNFCWrite() const {
  const auto link = state.pendingNFCWriteURL.get();
  if (!link || link->empty()) {
    state.showingStrictNFCWriteWarning.set(false);
    return;
  }
  state.pendingNFCWriteURL.set(std::nullopt);
  state.showingStrictNFCWriteWarning.set(false);
  // The delayed closure holds a plain pointer and its own copy of the link, so it does not depend
  // on this object, but the writer must outlive the delay.
  auto* writer = nfcWriter;
  platform::foundation::RunLoop::main().after(kNFCWriteDelaySeconds,
                                              [writer, url = *link] { writer->writeURL(url); });
}

void ProfileEditorActions::cancelStrictNFCWrite() const {
  state.pendingNFCWriteURL.set(std::nullopt);
  state.showingStrictNFCWriteWarning.set(false);
}

void ProfileEditorActions::startDuplicate() const {
  if (!profile) return;
  // A profile named "Work" is offered as "Work Copy".
  state.cloneName.set(profile->name() + " Copy");
  state.showingClonePrompt.set(true);
}

void ProfileEditorActions::confirmDuplicate(const std::string& text) const {
  // Trimmed before the empty test, so a name of nothing but spaces is ignored and " Gym " is saved
  // as "Gym".
  const auto name = platform::foundation::trimmingWhitespaceAndNewlines(text);
  if (name.empty() || sessionActive() || !profile) return;
  BlockedProfiles::Ptr copy;
  try {
    copy = BlockedProfiles::duplicateProfile(profile, *context, name,
                                             state.editAuthorization.get().get());
  } catch (const std::exception& e) {
    showError(e.what());
    return;
  }
  // Reached only when the copy was made, so a failed duplicate leaves no activity scheduled.
  DeviceActivityCenterUtil::scheduleTimerActivity(*copy);
}

void ProfileEditorActions::confirmDelete() const {
  if (sessionActive() || !profile) return;
  try {
    // The deletion and the save share one try block, so a failure in either leads to the same
    // rollback, and the editor is dismissed only after both succeed.
    BlockedProfiles::deleteProfile(profile, *context, state.editAuthorization.get().get());
    context->save();
  } catch (const std::exception& e) {
    // The profile stays, as the screen says: a later save must not finish the deletion.
    try {
      context->rollback();
    } catch (const std::exception&) {
      // Ignored: the store cannot be read; the failure shown is the one that matters.
    }
    showError(e.what());
    return;
  }
  dismiss();
}

// The password entries follow three cases: no password offers Protect, a locked profile offers
// Unlock, and an unlocked one offers Change and Remove. Each closure captures the actions by
// value, because the buttons are pressed long after this call has returned.
ui::View profileActionsGroup(const ProfileEditorActions& a, bool sessionActive, bool isLocked) {
  using Mode = ProfilePasswordMode;
  const bool hasPassword = a.hasPassword();
  std::vector<ui::View> entries;
  if (hasPassword && isLocked) {
    entries.push_back(ui::Button(ui::Label("Unlock Profile", "lock.open"), [a] {
                        a.showPasswordSheet(Mode::unlock);
                      }).identifier("profileActionUnlock"));
  }
  if (hasPassword && !isLocked) {
    entries.push_back(ui::Button(ui::Label("Change Password", "key"), [a] {
                        a.showPasswordSheet(Mode::change);
                      }).identifier("profileActionChangePassword"));
    entries.push_back(ui::Button(
                          ui::Label("Remove Password", "lock.slash"),
                          [a] {
                            a.state.alertIdentifier.set(AlertIdentifier{
                                AlertIdentifier::AlertType::removePassword, std::nullopt});
                          },
                          ui::ButtonRole::destructive)
                          .identifier("profileActionRemovePassword"));
  }
  if (!hasPassword) {
    entries.push_back(ui::Button(ui::Label("Protect Profile", "lock"), [a] {
                        a.showPasswordSheet(Mode::setup);
                      }).identifier("profileActionProtect"));
  }
  entries.push_back(ui::Divider());
  entries.push_back(ui::Button(ui::Label("Write to NFC Tag", "tag"), [a] {
                      a.writeProfileLinkToTag();
                    }).identifier("profileActionWriteTag"));
  entries.push_back(ui::Button(ui::Label("Generate QR code", "qrcode"), [a] {
                      a.state.showingGeneratedQRCode.set(true);
                    }).identifier("profileActionQr"));
  // Duplicate and Delete stay in the menu while the profile is locked but are disabled; the tag
  // and QR entries above work either way.
  entries.push_back(
      ui::Button(ui::Label("Duplicate Profile", "square.on.square"), [a] { a.startDuplicate(); })
          .disabled(isLocked)
          .identifier("profileActionDuplicate"));
  entries.push_back(ui::Divider());
  entries.push_back(ui::Button(
                        ui::Label("Delete Profile", "trash"),
                        [a] {
                          a.state.alertIdentifier.set(AlertIdentifier{
                              AlertIdentifier::AlertType::deleteProfile, std::nullopt});
                        },
                        ui::ButtonRole::destructive)
                        .disabled(isLocked)
                        .identifier("profileActionDelete"));

  std::vector<ui::View> group;
  // During a session the whole menu is left out, while the insights button below is added in both
  // cases.
  if (!sessionActive) {
    group.push_back(ui::Menu(ui::SystemImage("ellipsis.circle"), entries)
                        .accessibilityLabel("Profile Actions")
                        .identifier("profileActionsMenu"));
  }
  group.push_back(ui::Button(ui::SystemImage("chart.line.uptrend.xyaxis"),
                             [a] { a.state.showingInsights.set(true); })
                      .accessibilityLabel("View Insights")
                      .identifier("profileViewInsights"));
  return ui::HStack(group, ui::VerticalAlignment::center, 12);
}

}  // namespace murvi
