#include "app/editor/blocked_profile_draft.h"

#include "app/unlock/strategy_start_settings_view.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "core/strategies/strategy_manager.h"
#include "core/strategies/strategy_start_settings_kind.h"

namespace murvi {

namespace {

std::string describe(ProfileDraftError::Kind kind) {
  switch (kind) {
    case ProfileDraftError::Kind::reminderTimeOutOfRange:
      return "Choose a reminder time between 0 and 71,582,788 minutes.";
    case ProfileDraftError::Kind::nameTooLong:
      return "The profile name is too long.";
  }
  return {};
}

}  // namespace

ProfileDraftError::ProfileDraftError(Kind kind, const std::string& reason)
    : std::runtime_error(reason.empty() ? describe(kind) : reason), kind(kind) {}

BlockedProfileSchedule BlockedProfileDraft::defaultSchedule() {
  BlockedProfileSchedule schedule;
  schedule.startHour = 9;
  schedule.startMinute = 0;
  schedule.endHour = 17;
  schedule.endMinute = 0;
  schedule.updatedAt = platform::foundation::Date::now();
  return schedule;
}

BlockedProfileDraft::BlockedProfileDraft(const BlockedProfiles* profile) {
  if (profile) {
    name = profile->name();
    enableLiveActivity = profile->enableLiveActivity();
    enableReminder = profile->reminderTimeInSeconds().has_value();
    enableBreaks = profile->enableBreaks();
    breakTimeInMinutes = profile->breakTimeInMinutes();
    allowMultipleBreaks = profile->allowMultipleBreaks();
    enableStrictMode = profile->enableStrictMode();
    enableBlockAppInstallation = profile->enableBlockAppInstallation();
    reminderTimeInMinutes =
        static_cast<std::int64_t>(profile->reminderTimeInSeconds().value_or(900) / 60);
    customReminderMessage = profile->customReminderMessage().value_or("");
    enableAllowMode = profile->enableAllowMode();
    enableAllowModeDomain = profile->enableMacSync() ? false : profile->enableAllowModeDomains();
    enableSafariBlocking = profile->enableSafariBlocking();
    enableAdultContentBlocking =
        profile->enableMacSync() ? false : profile->enableAdultContentBlocking();
    enableMacSync = profile->enableMacSync();
    disableBackgroundStops = profile->disableBackgroundStops();
    enableHardMode = profile->enableHardMode();
    hardModeDurationInMinutes = profile->hardModeDurationInMinutes();
    enableEmergencyUnblock = profile->enableEmergencyUnblock();
    domains = profile->domains().value_or(std::vector<std::string>{});
    physicalUnblockItems =
        profile->physicalUnblockItems().value_or(std::vector<PhysicalUnblockItem>{});
    schedule = profile->schedule().value_or(defaultSchedule());
    selectedActivity = profile->selectedActivity();
  }

  auto id = profile ? profile->blockingStrategyId() : std::nullopt;
  setSelectedStrategy(id ? StrategyManager::getStrategyFromId(*id)
                         : std::make_shared<NFCBlockingStrategy>());

  if (profile) {
    strategyData = profile->strategyData();
    askForStartSettings = profile->askForStartSettings();
  } else {
    strategyData = std::nullopt;
    askForStartSettings = BlockedProfiles::defaults().askForStartSettings;
  }
  enforceStrategyLimits();
}

void BlockedProfileDraft::setSelectedStrategy(StrategyPtr strategy) {
  StrategyPtr previous = selectedStrategy_.get();
  selectedStrategy_ = std::move(strategy);
  handleStrategyChange(previous);
}

platform::ui::Binding<BlockedProfileDraft::StrategyPtr>
BlockedProfileDraft::selectedStrategyBinding() {
  return platform::ui::Binding<StrategyPtr>(
      [this] { return selectedStrategy_.get(); },
      [this](const StrategyPtr& s) { setSelectedStrategy(s); });
}

bool BlockedProfileDraft::supportsBreaks() const {
  return !selectedStrategy() || selectedStrategy()->allowsTimedBreaks();
}

bool BlockedProfileDraft::supportsHardMode() const {
  return !selectedStrategy() || !selectedStrategy()->hasTimer();
}

bool BlockedProfileDraft::supportsAllowMode() const {
  return !selectedStrategy() || selectedStrategy()->supportsAllowMode();
}

void BlockedProfileDraft::handleStrategyChange(const StrategyPtr& previous) {
  auto before = forStrategy(previous.get());
  auto now = forStrategy(selectedStrategy().get());
  if (!now || !before || *now != *before) {
    strategyData = std::nullopt;
    askForStartSettings = true;
  }
  enforceStrategyLimits();
}

// An allow-only selection under a strategy without allow mode would, kept as it is, block
// exactly the apps the user meant to keep open; it is dropped together with the switch.
void BlockedProfileDraft::enforceStrategyLimits() {
  if (!supportsHardMode()) enableHardMode = false;
  if (!supportsBreaks()) {
    enableBreaks = false;
    allowMultipleBreaks = false;
  }
  if (!supportsAllowMode() && enableAllowMode.get()) {
    enableAllowMode = false;
    selectedActivity = platform::screentime::FamilyActivitySelection{};
  }
}

void BlockedProfileDraft::fillDefaultStrategyData() {
  if (askForStartSettings.get()) return;
  if (strategyData.get()) return;
  auto kind = forStrategy(selectedStrategy().get());
  if (!kind) return;
  strategyData = defaultStrategyData(*kind);
}

}  // namespace murvi
