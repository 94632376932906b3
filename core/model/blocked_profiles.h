#pragma once
// The persistent record of one blocking profile: what to block, how its sessions start and
// stop, and every switch that shapes them. The main program is its only writer; the widget
// extension reads the same store. The other extensions work from its snapshot in the app group.
// Objects compare by identity, never by field values.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "core/model/physical_unblock_item.h"
#include "core/model/shared_data.h"
#include "platform/data/model_context.h"
#include "platform/data/persistent_model.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi {

class BlockedProfileSession;
class ProfileEditAuthorization;

class BlockedProfiles : public platform::data::PersistentModel {
 public:
  using Date = platform::foundation::Date;
  using Data = platform::foundation::Data;
  using UUID = platform::foundation::UUID;
  using FamilyActivitySelection = platform::screentime::FamilyActivitySelection;
  using Ptr = std::shared_ptr<BlockedProfiles>;

  // Positions of the persisted properties, in declaration order.
  enum Field : std::size_t {
    kId,
    kName,
    kSelectedActivity,
    kCreatedAt,
    kUpdatedAt,
    kBlockingStrategyId,
    kStrategyData,
    kAskForStartSettings,
    kOrder,
    kEditLockCredential,
    kEnableLiveActivity,
    kReminderTimeInSeconds,
    kEnableBreaks,
    kBreakTimeInMinutes,
    kAllowMultipleBreaks,
    kEnableStrictMode,
    kEnableBlockAppInstallation,
    kEnableAllowMode,
    kEnableAllowModeDomains,
    kEnableSafariBlocking,
    kEnableAdultContentBlocking,
    kEnableMacSync,
    kPhysicalUnblockNFCTagId,
    kPhysicalUnblockQRCodeId,
    kPhysicalUnblockItems,
    kDomains,
    kSchedule,
    kDisableBackgroundStops,
    kEnableEmergencyUnblock,
    kEnableHardMode,
    kHardModeDurationInMinutes,
    kCustomReminderMessage,
    kSessions,
  };

  static const platform::data::EntityDescription& entityDescription();
  // An object holding the declared defaults, into which the store adopts a stored row.
  static Ptr makeForRestore();

  // The inputs of a new profile. Its member defaults are the one statement of the fields'
  // defaults: the store's column defaults and a new draft's values are taken from them. Which
  // member is which stored field is listed once, in profile_fields.h.
  struct Parameters {
    std::string name;
    FamilyActivitySelection selectedActivity;
    std::string blockingStrategyId;
    std::optional<Data> strategyData;
    bool askForStartSettings = true;
    std::int64_t order = 0;
    bool enableLiveActivity = false;
    std::optional<std::uint32_t> reminderTimeInSeconds;
    std::optional<std::string> customReminderMessage;
    bool enableBreaks = false;
    std::int64_t breakTimeInMinutes = 15;
    bool allowMultipleBreaks = false;
    bool enableStrictMode = false;
    bool enableBlockAppInstallation = false;
    bool enableAllowMode = false;
    bool enableAllowModeDomains = false;
    bool enableSafariBlocking = true;
    bool enableAdultContentBlocking = false;
    bool enableMacSync = false;
    std::optional<std::vector<std::string>> domains;
    std::optional<std::vector<PhysicalUnblockItem>> physicalUnblockItems;
    std::optional<BlockedProfileSchedule> schedule;
    bool disableBackgroundStops = false;
    bool enableEmergencyUnblock = true;
    bool enableHardMode = false;
    std::int64_t hardModeDurationInMinutes = 30;
  };
  // The declared defaults (a Parameters as it is made).
  static const Parameters& defaults();
  // A new profile: fresh id, created and updated now. Not inserted into any context.
  static Ptr create(const Parameters& parameters);
  // The profile's values as the inputs of a new one (what a copy or an editor starts from). A
  // profile stored without a strategy reads as the NFC strategy.
  Parameters parameters() const;
  // Writes every input but the strategy into the profile, with the rules `create` applies. The
  // strategy is left to the caller: a stored profile may have none, or one no longer known.
  void setParameters(const Parameters& parameters);

  // Fields (observed reads and writes; setting a field does not save).
  UUID id() const;
  void setId(const UUID& v);
  std::string name() const;
  void setName(const std::string& v);
  // An unreadable stored selection reads as the empty selection.
  FamilyActivitySelection selectedActivity() const;
  void setSelectedActivity(const FamilyActivitySelection& v);
  Date createdAt() const;
  void setCreatedAt(Date v);
  Date updatedAt() const;
  void setUpdatedAt(Date v);
  std::optional<std::string> blockingStrategyId() const;
  void setBlockingStrategyId(const std::optional<std::string>& v);
  std::optional<Data> strategyData() const;
  void setStrategyData(const std::optional<Data>& v);
  bool askForStartSettings() const;
  void setAskForStartSettings(bool v);
  std::int64_t order() const;
  void setOrder(std::int64_t v);
  std::optional<Data> editLockCredential() const;
  void setEditLockCredential(const std::optional<Data>& v);
  bool enableLiveActivity() const;
  void setEnableLiveActivity(bool v);
  std::optional<std::uint32_t> reminderTimeInSeconds() const;
  void setReminderTimeInSeconds(std::optional<std::uint32_t> v);
  bool enableBreaks() const;
  void setEnableBreaks(bool v);
  std::int64_t breakTimeInMinutes() const;
  void setBreakTimeInMinutes(std::int64_t v);
  bool allowMultipleBreaks() const;
  void setAllowMultipleBreaks(bool v);
  bool enableStrictMode() const;
  void setEnableStrictMode(bool v);
  bool enableBlockAppInstallation() const;
  void setEnableBlockAppInstallation(bool v);
  bool enableAllowMode() const;
  void setEnableAllowMode(bool v);
  bool enableAllowModeDomains() const;
  void setEnableAllowModeDomains(bool v);
  bool enableSafariBlocking() const;
  void setEnableSafariBlocking(bool v);
  bool enableAdultContentBlocking() const;
  void setEnableAdultContentBlocking(bool v);
  bool enableMacSync() const;
  void setEnableMacSync(bool v);
  std::optional<std::string> physicalUnblockNFCTagId() const;
  void setPhysicalUnblockNFCTagId(const std::optional<std::string>& v);
  std::optional<std::string> physicalUnblockQRCodeId() const;
  void setPhysicalUnblockQRCodeId(const std::optional<std::string>& v);
  std::optional<std::vector<PhysicalUnblockItem>> physicalUnblockItems() const;
  void setPhysicalUnblockItems(const std::optional<std::vector<PhysicalUnblockItem>>& v);
  std::optional<std::vector<std::string>> domains() const;
  void setDomains(const std::optional<std::vector<std::string>>& v);
  std::optional<BlockedProfileSchedule> schedule() const;
  void setSchedule(const std::optional<BlockedProfileSchedule>& v);
  bool disableBackgroundStops() const;
  void setDisableBackgroundStops(bool v);
  bool enableEmergencyUnblock() const;
  void setEnableEmergencyUnblock(bool v);
  bool enableHardMode() const;
  void setEnableHardMode(bool v);
  std::int64_t hardModeDurationInMinutes() const;
  void setHardModeDurationInMinutes(std::int64_t v);
  std::optional<std::string> customReminderMessage() const;
  void setCustomReminderMessage(const std::optional<std::string>& v);
  // The sessions whose profile this is (unsaved ones of the context included).
  std::vector<std::shared_ptr<BlockedProfileSession>> sessions() const;

  // --- Store operations (the context is always the caller's) ---

  // Every profile by `order`, newer `createdAt` first among equal orders. Throws ModelError.
  static std::vector<Ptr> fetchProfiles(platform::data::ModelContext& context);
  // Throws ModelError.
  static Ptr findProfile(const UUID& id, platform::data::ModelContext& context);
  // One past the largest order; 0 for no profiles or a failed fetch.
  static std::int64_t nextOrder(platform::data::ModelContext& context);
  // Orders the profiles as listed (0, 1, 2, ...) and saves once; the save error is passed on.
  static void reorderProfiles(const std::vector<Ptr>& profiles,
                              platform::data::ModelContext& context);
  // Throws ProfileLockError, or std::invalid_argument with the reason for a name that cannot
  // be stored, before any change; or the save error after inserting the copy.
  static Ptr duplicateProfile(const Ptr& source, platform::data::ModelContext& context,
                              const std::string& newName,
                              const ProfileEditAuthorization* authorization);
  // Ends and deletes the profile's sessions and deletes it. Does not save: its snapshot and
  // schedule are withdrawn, and what a running session had in force is lifted, only once the
  // context's next save succeeds. Throws ProfileLockError.
  static void deleteProfile(const Ptr& profile, platform::data::ModelContext& context,
                            const ProfileEditAuthorization* authorization);

  // --- Queries ---

  bool hasPhysicalUnblockItem(PhysicalUnblockItem::PhysicalUnblockType type) const;
  bool matchesPhysicalUnblockCode(const std::string& scannedCode,
                                  PhysicalUnblockItem::PhysicalUnblockType type) const;
  bool shouldAskForStartSettings() const;
  bool isStopButtonAvailable(double elapsedSeconds) const;
  bool supportsHardMode() const;
  bool isScheduleOutOfSync() const;

  // --- Snapshot ---

  SharedData::ProfileSnapshot snapshot() const;
  static void updateSnapshot(const BlockedProfiles& profile);
  static void removeSnapshot(const BlockedProfiles& profile);

 private:
  BlockedProfiles();
};

}  // namespace murvi
