/*
 * Moves a profile's settings into observable members for the editing controls and back into a
 * parameter set for storing. Plain members are copied in both directions by one table of member
 * pairs; those that need another shape are converted by hand in the read and write functions. Each
 * change of strategy goes through one setter, which drops strategy data of another kind and
 * switches off what the new strategy does not support. The same limits are applied again after
 * loading and while writing, so unsupported settings do not reach the store.
 */
#include "app/editor/blocked_profile_draft.h"

#include <tuple>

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
    case ProfileDraftError::Kind::nameRefused:
      return "Name your profile.";
  }
  // Reached only by a value outside the enumeration, as each kind returns above.
  return {};
}

}  // namespace

// In the base initializer `kind` is the parameter, which hides the member of that name; the member
// is not yet set at that point.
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
  // Without a profile, or with one that stores no strategy id, the draft starts with the NFC
  // strategy.
  auto id = profile ? profile->blockingStrategyId() : std::nullopt;
  setSelectedStrategy(id ? StrategyManager::getStrategyFromId(*id)
                         : std::make_shared<NFCBlockingStrategy>());
  // After the strategy: choosing it drops the strategy's data, which the profile's own replace.
  readInputs(profile ? profile->parameters() : BlockedProfiles::defaults());
  // Needed a second time: the run inside setSelectedStrategy saw the members still empty, and
  // readInputs has since filled them with stored values that the strategy may not support.
  enforceStrategyLimits();
}

namespace {

// The draft's members that hold a profile's input as it is, both ways. The other members are
// shaped for their controls (the reminder in minutes, lists that are empty rather than absent)
// and are read and written one by one.
template <auto Input, auto Member>
struct DraftInput {
  static constexpr auto input = Input;
  static constexpr auto member = Member;
};
// Each entry pairs a parameter with the draft member of the same meaning, and one entry serves
// both reading and writing. A new setting that needs no conversion is added here; one listed here
// and also converted by hand would be written twice, with the later write winning.
struct DraftInputs {
  using In = BlockedProfiles::Parameters;
  using D = BlockedProfileDraft;
  using All =
      std::tuple<DraftInput<&In::selectedActivity, &D::selectedActivity>,
                 DraftInput<&In::strategyData, &D::strategyData>,
                 DraftInput<&In::askForStartSettings, &D::askForStartSettings>,
                 DraftInput<&In::enableLiveActivity, &D::enableLiveActivity>,
                 DraftInput<&In::enableBreaks, &D::enableBreaks>,
                 DraftInput<&In::breakTimeInMinutes, &D::breakTimeInMinutes>,
                 DraftInput<&In::allowMultipleBreaks, &D::allowMultipleBreaks>,
                 DraftInput<&In::enableStrictMode, &D::enableStrictMode>,
                 DraftInput<&In::enableBlockAppInstallation, &D::enableBlockAppInstallation>,
                 DraftInput<&In::enableAllowMode, &D::enableAllowMode>,
                 DraftInput<&In::enableAllowModeDomains, &D::enableAllowModeDomain>,
                 DraftInput<&In::enableSafariBlocking, &D::enableSafariBlocking>,
                 DraftInput<&In::enableAdultContentBlocking, &D::enableAdultContentBlocking>,
                 DraftInput<&In::enableMacSync, &D::enableMacSync>,
                 DraftInput<&In::disableBackgroundStops, &D::disableBackgroundStops>,
                 DraftInput<&In::enableEmergencyUnblock, &D::enableEmergencyUnblock>,
                 DraftInput<&In::enableHardMode, &D::enableHardMode>,
                 DraftInput<&In::hardModeDurationInMinutes, &D::hardModeDurationInMinutes>>;
};

template <class Visit>
void forEachDraftInput(Visit&& visit) {
  // The tuple pointer is null and never dereferenced: it only lets the compiler deduce the entry
  // types. Each entry is then passed to the visitor as an empty object, in the order of the list.
  [&]<class... Field>(std::tuple<Field...>*) {
    (visit(Field{}), ...);
  }(static_cast<DraftInputs::All*>(nullptr));
}

}  // namespace

void BlockedProfileDraft::readInputs(const BlockedProfiles::Parameters& in) {
  // Runs first, so that the corrections below can override what it copied.
  forEachDraftInput([&](auto field) { this->*field.member = in.*field.input; });
  name = in.name;
  enableReminder = in.reminderTimeInSeconds.has_value();
  // Whole minutes, with the remainder dropped: 930 seconds read as 15. A missing time gives 900 /
  // 60 = 15, so the field has a sensible number when the reminder is switched on.
  reminderTimeInMinutes = static_cast<std::int64_t>(in.reminderTimeInSeconds.value_or(900) / 60);
  customReminderMessage = in.customReminderMessage.value_or("");
  // A profile stored with the desktop companion shows the two switches it cannot honour off.
  if (in.enableMacSync) {
    enableAllowModeDomain = false;
    enableAdultContentBlocking = false;
  }
  domains = in.domains.value_or(std::vector<std::string>{});
  physicalUnblockItems = in.physicalUnblockItems.value_or(std::vector<PhysicalUnblockItem>{});
  schedule = in.schedule.value_or(defaultSchedule());
}

// Overwrites only what the draft holds; other parameters keep the values the caller put in. The
// name, the strategy id and the order are left to `save`.
void BlockedProfileDraft::writeInputs(BlockedProfiles::Parameters& in) const {
  forEachDraftInput([&](auto field) { in.*field.input = (this->*field.member).get(); });
  if (enableReminder.get()) {
    // The cast is exact only for the range `save` has checked before: the maximum of 71,582,788
    // minutes gives 4,294,967,280 seconds, just under the 32-bit limit of 4,294,967,295.
    in.reminderTimeInSeconds = static_cast<std::uint32_t>(reminderTimeInMinutes.get() * 60);
  } else {
    in.reminderTimeInSeconds.reset();
  }
  in.customReminderMessage = customReminderMessage.get();
  in.domains = domains.get();
  // An empty list is stored as absent, which readInputs turns back into an empty list.
  if (physicalUnblockItems->empty()) {
    in.physicalUnblockItems.reset();
  } else {
    in.physicalUnblockItems = physicalUnblockItems.get();
  }
  in.schedule = schedule.get();
  // What the strategy does not offer is stored off, whatever the switches still show.
  in.enableBreaks = supportsBreaks() && enableBreaks.get();
  // Uses the value set one line above, so a strategy without breaks also clears the permission for
  // several of them.
  in.allowMultipleBreaks = in.enableBreaks && allowMultipleBreaks.get();
  in.enableHardMode = supportsHardMode() && enableHardMode.get();
}

void BlockedProfileDraft::setSelectedStrategy(StrategyPtr strategy) {
  // A copy of the pointer, which keeps the old strategy alive for the comparison after the member
  // is replaced.
  StrategyPtr previous = selectedStrategy_.get();
  selectedStrategy_ = std::move(strategy);
  handleStrategyChange(previous);
}

platform::ui::Binding<BlockedProfileDraft::StrategyPtr>
BlockedProfileDraft::selectedStrategyBinding() {
  // Writes go through the setter, so a choice made in a control follows the same rules as one made
  // in code. The closures hold `this`: the draft must outlive the binding.
  return platform::ui::Binding<StrategyPtr>(
      [this] { return selectedStrategy_.get(); },
      [this](const StrategyPtr& s) { setSelectedStrategy(s); });
}

// As in the two functions below, no strategy means no restriction, so nothing is switched off
// until one is chosen.
bool BlockedProfileDraft::supportsBreaks() const {
  return !selectedStrategy() || selectedStrategy()->allowsTimedBreaks();
}

// Only a strategy without a timer of its own can be combined with hard mode.
bool BlockedProfileDraft::supportsHardMode() const {
  return !selectedStrategy() || !selectedStrategy()->hasTimer();
}

bool BlockedProfileDraft::supportsAllowMode() const {
  return !selectedStrategy() || selectedStrategy()->supportsAllowMode();
}

void BlockedProfileDraft::handleStrategyChange(const StrategyPtr& previous) {
  auto before = forStrategy(previous.get());
  auto now = forStrategy(selectedStrategy().get());
  // The data is kept only when both strategies have a settings kind and the kinds are equal. If
  // either has none, the data is cleared and the user is asked at the start again.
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
  // Defaults are needed only when the user will not be asked at the start, has set nothing yet,
  // and the strategy has settings at all. `save` calls this before writeInputs, so the filled data
  // is stored with the profile.
  if (askForStartSettings.get()) return;
  if (strategyData.get()) return;
  auto kind = forStrategy(selectedStrategy().get());
  if (!kind) return;
  strategyData = defaultStrategyData(*kind);
}

}  // namespace murvi
