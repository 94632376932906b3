#pragma once
// The editable copy of one blocking profile that every editing screen binds its controls to,
// with the rules that keep it consistent with its blocking strategy, and its save. The stored
// profile changes only in `save`; the draft is never re-read from the store while it lives.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "core/model/blocked_profiles.h"
#include "core/model/physical_unblock_item.h"
#include "core/strategies/blocking_strategy.h"
#include "platform/foundation/data.h"
#include "platform/screentime/family_activity_selection.h"
#include "platform/ui/observable.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

class ProfileEditAuthorization;

// A draft that cannot be stored as it stands; `what()` is the text shown to the user.
struct ProfileDraftError : std::runtime_error {
  enum class Kind { reminderTimeOutOfRange, nameRefused };
  // `reason` replaces the kind's own text where the case needs more (what is wrong with the name).
  explicit ProfileDraftError(Kind kind, const std::string& reason = {});
  Kind kind;
};

class BlockedProfileDraft final : public platform::ui::Observable {
 public:
  template <class T>
  using Published = platform::ui::Published<T>;
  using StrategyPtr = std::shared_ptr<BlockingStrategy>;

  // The reminder is stored as an unsigned 32-bit count of seconds.
  static constexpr std::int64_t kMaximumReminderMinutes = 71'582'788;

  // New-profile values without a profile (the profile's declared defaults, where the profile
  // has the field); the profile's values (and its strategy) with one.
  explicit BlockedProfileDraft(const BlockedProfiles* profile = nullptr);

  // Every value is read in the constructor, from the profile or from the declared defaults.
  Published<std::string> name{this, {}};
  Published<bool> enableLiveActivity{this, {}};
  Published<bool> enableReminder{this, {}};
  Published<bool> enableBreaks{this, {}};
  Published<std::int64_t> breakTimeInMinutes{this, {}};
  Published<bool> allowMultipleBreaks{this, {}};
  Published<bool> enableStrictMode{this, {}};
  Published<bool> enableBlockAppInstallation{this, {}};
  Published<std::int64_t> reminderTimeInMinutes{this, {}};
  Published<std::string> customReminderMessage{this, {}};
  Published<bool> enableAllowMode{this, {}};
  Published<bool> enableAllowModeDomain{this, {}};
  Published<bool> enableSafariBlocking{this, {}};
  Published<bool> enableAdultContentBlocking{this, {}};
  Published<bool> enableMacSync{this, {}};
  Published<bool> disableBackgroundStops{this, {}};
  Published<bool> enableHardMode{this, {}};
  Published<std::int64_t> hardModeDurationInMinutes{this, {}};
  Published<bool> enableEmergencyUnblock{this, {}};
  Published<std::vector<std::string>> domains{this, {}};
  Published<std::vector<PhysicalUnblockItem>> physicalUnblockItems{this, {}};
  Published<BlockedProfileSchedule> schedule{this, {}};
  Published<platform::screentime::FamilyActivitySelection> selectedActivity{this, {}};
  Published<std::optional<platform::foundation::Data>> strategyData{this, std::nullopt};
  Published<bool> askForStartSettings{this, {}};

  // Set by a save whose profile was stored but whose weekly schedule the system refused; the
  // screen tells the user. Cleared by the next save.
  Published<std::optional<std::string>> scheduleRegistrationError{this, std::nullopt};

  const StrategyPtr& selectedStrategy() const { return selectedStrategy_.get(); }
  // Every assignment runs the strategy-change rule with the previous strategy.
  void setSelectedStrategy(StrategyPtr strategy);
  platform::ui::Binding<StrategyPtr> selectedStrategyBinding();

  bool supportsBreaks() const;
  bool supportsHardMode() const;
  bool supportsAllowMode() const;

  void handleStrategyChange(const StrategyPtr& previous);
  void enforceStrategyLimits();
  void fillDefaultStrategyData();

  // Writes the draft into `existing`, or into a new profile when there is none, saves the
  // context and then registers the weekly schedule. Throws ProfileLockError for a locked
  // profile without a valid authorization and ProfileDraftError for a reminder or a name that
  // cannot be stored, both before anything changes, and the context's ModelError when the save
  // fails. After a failed save of a new profile, the next save replaces the record that attempt
  // left in the context, so a retry stores exactly one profile.
  BlockedProfiles::Ptr save(const BlockedProfiles::Ptr& existing,
                            platform::data::ModelContext& context,
                            const ProfileEditAuthorization* authorization);

  // No days, 9:00 to 17:00, updated now.
  static BlockedProfileSchedule defaultSchedule();

 private:
  // The draft's values from a profile's inputs, and back into them.
  void readInputs(const BlockedProfiles::Parameters& in);
  void writeInputs(BlockedProfiles::Parameters& in) const;

  Published<StrategyPtr> selectedStrategy_{this, nullptr};
  // The record a failed save of a new profile inserted into the context.
  BlockedProfiles::Ptr unsavedNewProfile_;
};

}  // namespace murvi
