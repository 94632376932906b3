#pragma once
// What the profile editor screen can do to the profile it shows, and its "Profile Actions"
// menu: protect, unlock, change or remove the password, write the profile link to a tag, show
// it as a QR code, duplicate, delete, and open the insights. Every action that changes a
// locked profile passes the screen's authorization on, and every one is refused while a
// session runs.

#include <memory>
#include <optional>
#include <string>

#include "app/editor/profile_password_view.h"
#include "app/profiles/blocked_profile_view.h"
#include "core/strategies/strategy_start_settings_kind.h"
#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfileDraft;
class NFCWriter;
class StrategyManager;

// Which password sheet is open, for which profile; a new mode is a new sheet.
struct ProfilePasswordDestination {
  BlockedProfiles::Ptr profile;
  ProfilePasswordMode mode = ProfilePasswordMode::unlock;
  std::string id() const;
  bool operator==(const ProfilePasswordDestination& other) const { return id() == other.id(); }
};

// The editor screen's transient state.
struct ProfileEditorState {
  std::shared_ptr<BlockedProfileDraft> draft;
  platform::ui::Binding<ProfileEditAuthorization::Ptr> editAuthorization;
  platform::ui::Binding<std::optional<ProfilePasswordDestination>> passwordDestination;
  platform::ui::Binding<bool> showingGeneratedQRCode;
  platform::ui::Binding<bool> showingActivityPicker;
  platform::ui::Binding<bool> showingDomainPicker;
  platform::ui::Binding<bool> showingSchedulePicker;
  platform::ui::Binding<bool> showingStrategyPicker;
  platform::ui::Binding<std::optional<StrategyStartSettingsKind>> startSettingsDestination;
  platform::ui::Binding<std::optional<AlertIdentifier>> alertIdentifier;
  platform::ui::Binding<std::optional<std::string>> pendingNFCWriteURL;
  platform::ui::Binding<bool> showingStrictNFCWriteWarning;
  platform::ui::Binding<bool> showingClonePrompt;
  platform::ui::Binding<std::string> cloneName;
  platform::ui::Binding<bool> showingInsights;
};

struct ProfileEditorActions {
  platform::data::ModelContext* context = nullptr;
  BlockedProfiles::Ptr profile;
  StrategyManager* strategy = nullptr;
  NFCWriter* nfcWriter = nullptr;
  ProfileEditorState state;
  platform::ui::DismissAction dismiss;
  platform::ui::ScenePhase scenePhase = platform::ui::ScenePhase::active;
  BlockedProfileView::InsightsScreen insights;

  bool sessionActive() const;
  bool hasPassword() const;
  bool isLocked() const;

  void saveProfile() const;
  void acceptAuthorization(ProfileEditAuthorization::Ptr authorization) const;
  void revokeAuthorization() const;
  void lockEditing() const;

  void showPasswordSheet(ProfilePasswordMode mode) const;
  void confirmRemovePassword() const;
  void writeProfileLinkToTag() const;
  void continueStrictNFCWrite() const;
  void cancelStrictNFCWrite() const;
  void startDuplicate() const;
  void confirmDuplicate(const std::string& text) const;
  void confirmDelete() const;

 private:
  void showError(const std::string& message) const;
};

// The menu and the insights button of the toolbar.
platform::ui::View profileActionsGroup(const ProfileEditorActions& actions, bool sessionActive,
                                       bool isLocked);

}  // namespace murvi
