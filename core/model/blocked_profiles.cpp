/*
 * Maps a blocking profile's settings to a stored row and moves them in bulk between that row and a
 * Parameters value. The column list and the bulk copies are all driven by the field list in
 * profile_fields, while each getter and setter below converts one column. setParameters is the
 * place where settings are adjusted to each other; the single setters store what they are given.
 * Sessions hang off the profile through a link whose other side is the session's blockedProfile.
 */
#include "core/model/blocked_profiles.h"

#include <type_traits>

#include "core/model/blocked_profile_session.h"
#include "core/model/persisted_value.h"
#include "core/model/profile_fields.h"
#include "core/model/strategy_catalogue.h"
#include "platform/foundation/clock.h"

namespace murvi {

using platform::data::AttributeType;
using platform::data::EntityDescription;
using platform::data::Property;
using platform::data::StoredValue;
namespace p = persisted;

const BlockedProfiles::Parameters& BlockedProfiles::defaults() {
  // The defaults are the member initialisers of Parameters. They are built once and also feed the
  // column defaults below, so changing an initialiser changes what a row without that column
  // reads.
  static const Parameters declared{};
  return declared;
}

// The columns in the order of `Field`, from the list of fields. A required switch or number
// has a column default, the field's declared default: a row stored before the field existed
// reads it. The id is unique: sessions and lookups find their profile by it.
const EntityDescription& BlockedProfiles::entityDescription() {
  static const EntityDescription description = [] {
    // One slot for each position up to kSessions, which must stay the last field. The slots are
    // filled by position and not in list order, and at() throws if a field's position lies beyond
    // them.
    std::vector<Property> properties(kSessions + 1);
    profile_fields::forEach([&](const auto& field) {
      using Value = std::invoke_result_t<std::decay_t<decltype(field.get)>, const BlockedProfiles&>;
      // Filled in its place: the description is made in every program that opens the store.
      Property& property = properties.at(field.position);
      property.name = field.key;
      property.type = field.type;
      // Whether a column may be empty follows from the getter's return type, so making a getter
      // optional also changes the stored schema.
      if constexpr (profile_fields::isOptional<Value>) {
        property.isOptional = true;
      } else if constexpr (std::decay_t<decltype(field)>::hasParameter &&
                           (std::is_same_v<Value, bool> || std::is_same_v<Value, std::int64_t>)) {
        // Reached only for required switches and whole numbers that are part of Parameters. Other
        // required columns, such as the id and the dates, get no default.
        property.defaultValue = p::from(defaults().*field.parameter);
      }
      property.isUnique = field.position == kId;
    });
    // Set apart from the loop because it is a link and not a value. The last name is the property
    // on the session's side, and must match the one in the session's own description.
    properties.at(kSessions) =
        Property::toManyLink("sessions", "BlockedProfileSession", "blockedProfile");
    return EntityDescription{"BlockedProfiles", std::move(properties), {}};
  }();
  return description;
}

BlockedProfiles::BlockedProfiles() : PersistentModel(entityDescription()) {}

BlockedProfiles::Ptr BlockedProfiles::makeForRestore() { return Ptr(new BlockedProfiles()); }

BlockedProfiles::Ptr BlockedProfiles::create(const Parameters& in) {
  auto profile = makeForRestore();
  // The id and dates are not taken from the caller's settings: each new profile gets a fresh id,
  // even when it is made from another profile's parameters.
  profile->setId(UUID());
  profile->setCreatedAt(platform::foundation::Clock::now());
  profile->setUpdatedAt(platform::foundation::Clock::now());
  profile->setBlockingStrategyId(in.blockingStrategyId);
  profile->setParameters(in);
  return profile;
}

BlockedProfiles::Parameters BlockedProfiles::parameters() const {
  Parameters in;
  // Each field pairs a getter with a member of Parameters, so a field added to the list is copied
  // here and in setParameters without a change to either.
  profile_fields::forEachInput(
      [&](const auto& field) { in.*field.parameter = (this->*field.get)(); });
  // Handled outside the loop because the column may be empty. Such a profile reports the NFC
  // strategy, and creating a new one from these parameters stores that id explicitly.
  in.blockingStrategyId = blockingStrategyId().value_or(StrategyCatalogue::kNFCBlockingStrategyId);
  return in;
}

void BlockedProfiles::setParameters(const Parameters& parameters) {
  // Works on a copy, so the caller's value keeps its settings even where the stored ones are
  // changed below.
  Parameters in = parameters;
  // The desktop companion cannot honour an allow-only domain list or the adult filter.
  if (in.enableMacSync) {
    in.enableAllowModeDomains = false;
    in.enableAdultContentBlocking = false;
  }
  // Must come before the loop, which writes the normalised list to the row.
  in.physicalUnblockItems = PhysicalUnblockItem::normalizedItems(in.physicalUnblockItems);
  // Goes through the ordinary setters, so any conversion they do applies here as well.
  profile_fields::forEachInput([&](const auto& field) { (this->*field.set)(in.*field.parameter); });
}

BlockedProfiles::UUID BlockedProfiles::id() const {
  // Ids are written only by this class, always as UUID text.
  return UUID::fromString(p::toText(value(kId))).value_or(UUID(std::array<std::uint8_t, 16>{}));
}
void BlockedProfiles::setId(const UUID& v) { setValue(kId, v.uuidString()); }
std::string BlockedProfiles::name() const { return p::toText(value(kName)); }
void BlockedProfiles::setName(const std::string& v) { setValue(kName, v); }
// With nothing to decode, this yields a default selection, so callers need not handle a missing
// one.
BlockedProfiles::FamilyActivitySelection BlockedProfiles::selectedActivity() const {
  return p::toCodable<FamilyActivitySelection>(value(kSelectedActivity))
      .value_or(FamilyActivitySelection{});
}
void BlockedProfiles::setSelectedActivity(const FamilyActivitySelection& v) {
  setValue(kSelectedActivity, p::fromCodable(v));
}
BlockedProfiles::Date BlockedProfiles::createdAt() const { return p::toDate(value(kCreatedAt)); }
void BlockedProfiles::setCreatedAt(Date v) { setValue(kCreatedAt, p::from(v)); }
BlockedProfiles::Date BlockedProfiles::updatedAt() const { return p::toDate(value(kUpdatedAt)); }
void BlockedProfiles::setUpdatedAt(Date v) { setValue(kUpdatedAt, p::from(v)); }
std::optional<std::string> BlockedProfiles::blockingStrategyId() const {
  return p::toOptionalText(value(kBlockingStrategyId));
}
void BlockedProfiles::setBlockingStrategyId(const std::optional<std::string>& v) {
  setValue(kBlockingStrategyId, p::fromOptional(v));
}
// Bytes whose meaning depends on the strategy: the session's timing code decodes them as timer
// data in one place and as pause data in another, and falls back to 15 minutes when that fails.
std::optional<BlockedProfiles::Data> BlockedProfiles::strategyData() const {
  return p::toOptionalData(value(kStrategyData));
}
void BlockedProfiles::setStrategyData(const std::optional<Data>& v) {
  setValue(kStrategyData, p::fromOptional(v));
}
bool BlockedProfiles::askForStartSettings() const { return p::toBool(value(kAskForStartSettings)); }
void BlockedProfiles::setAskForStartSettings(bool v) { setValue(kAskForStartSettings, p::from(v)); }
std::int64_t BlockedProfiles::order() const { return p::toInt(value(kOrder)); }
void BlockedProfiles::setOrder(std::int64_t v) { setValue(kOrder, p::from(v)); }
std::optional<BlockedProfiles::Data> BlockedProfiles::editLockCredential() const {
  return p::toOptionalData(value(kEditLockCredential));
}
void BlockedProfiles::setEditLockCredential(const std::optional<Data>& v) {
  setValue(kEditLockCredential, p::fromOptional(v));
}
bool BlockedProfiles::enableLiveActivity() const { return p::toBool(value(kEnableLiveActivity)); }
void BlockedProfiles::setEnableLiveActivity(bool v) { setValue(kEnableLiveActivity, p::from(v)); }
std::optional<std::uint32_t> BlockedProfiles::reminderTimeInSeconds() const {
  auto v = p::toOptionalInt(value(kReminderTimeInSeconds));
  if (!v) return std::nullopt;
  // The column holds a 64-bit number. The setter accepts only 32-bit unsigned values, so whatever
  // it stored comes back unchanged, up to 4294967295.
  return static_cast<std::uint32_t>(*v);
}
void BlockedProfiles::setReminderTimeInSeconds(std::optional<std::uint32_t> v) {
  // An empty StoredValue marks the reminder as absent, which differs from a stored 0.
  setValue(kReminderTimeInSeconds, v ? StoredValue{std::int64_t{*v}} : StoredValue{});
}
// Sessions read this switch live: turning it off during a break ends isBreakActive at once, though
// the break's dates stay on the session.
bool BlockedProfiles::enableBreaks() const { return p::toBool(value(kEnableBreaks)); }
void BlockedProfiles::setEnableBreaks(bool v) { setValue(kEnableBreaks, p::from(v)); }
// Whole minutes, stored without a range check; the session multiplies them by 60 for its
// allowance.
std::int64_t BlockedProfiles::breakTimeInMinutes() const {
  return p::toInt(value(kBreakTimeInMinutes));
}
void BlockedProfiles::setBreakTimeInMinutes(std::int64_t v) {
  setValue(kBreakTimeInMinutes, p::from(v));
}
// Decides how sessions count breaks. When on, the minutes above are a budget shared by all breaks
// of a session; when off, they are the length of its one break.
bool BlockedProfiles::allowMultipleBreaks() const { return p::toBool(value(kAllowMultipleBreaks)); }
void BlockedProfiles::setAllowMultipleBreaks(bool v) { setValue(kAllowMultipleBreaks, p::from(v)); }
bool BlockedProfiles::enableStrictMode() const { return p::toBool(value(kEnableStrictMode)); }
void BlockedProfiles::setEnableStrictMode(bool v) { setValue(kEnableStrictMode, p::from(v)); }
bool BlockedProfiles::enableBlockAppInstallation() const {
  return p::toBool(value(kEnableBlockAppInstallation));
}
void BlockedProfiles::setEnableBlockAppInstallation(bool v) {
  setValue(kEnableBlockAppInstallation, p::from(v));
}
bool BlockedProfiles::enableAllowMode() const { return p::toBool(value(kEnableAllowMode)); }
void BlockedProfiles::setEnableAllowMode(bool v) { setValue(kEnableAllowMode, p::from(v)); }
bool BlockedProfiles::enableAllowModeDomains() const {
  return p::toBool(value(kEnableAllowModeDomains));
}
void BlockedProfiles::setEnableAllowModeDomains(bool v) {
  setValue(kEnableAllowModeDomains, p::from(v));
}
bool BlockedProfiles::enableSafariBlocking() const {
  return p::toBool(value(kEnableSafariBlocking));
}
void BlockedProfiles::setEnableSafariBlocking(bool v) {
  setValue(kEnableSafariBlocking, p::from(v));
}
bool BlockedProfiles::enableAdultContentBlocking() const {
  return p::toBool(value(kEnableAdultContentBlocking));
}
void BlockedProfiles::setEnableAdultContentBlocking(bool v) {
  setValue(kEnableAdultContentBlocking, p::from(v));
}
bool BlockedProfiles::enableMacSync() const { return p::toBool(value(kEnableMacSync)); }
// Stores the switch alone. The two settings that cannot go with it are turned off only by
// setParameters, so a direct call here leaves them as they were.
void BlockedProfiles::setEnableMacSync(bool v) { setValue(kEnableMacSync, p::from(v)); }
std::optional<std::string> BlockedProfiles::physicalUnblockNFCTagId() const {
  return p::toOptionalText(value(kPhysicalUnblockNFCTagId));
}
void BlockedProfiles::setPhysicalUnblockNFCTagId(const std::optional<std::string>& v) {
  setValue(kPhysicalUnblockNFCTagId, p::fromOptional(v));
}
std::optional<std::string> BlockedProfiles::physicalUnblockQRCodeId() const {
  return p::toOptionalText(value(kPhysicalUnblockQRCodeId));
}
void BlockedProfiles::setPhysicalUnblockQRCodeId(const std::optional<std::string>& v) {
  setValue(kPhysicalUnblockQRCodeId, p::fromOptional(v));
}
std::optional<std::vector<PhysicalUnblockItem>> BlockedProfiles::physicalUnblockItems() const {
  return p::toCodable<std::vector<PhysicalUnblockItem>>(value(kPhysicalUnblockItems));
}
// Stores the list as given; the normalising happens in setParameters.
void BlockedProfiles::setPhysicalUnblockItems(
    const std::optional<std::vector<PhysicalUnblockItem>>& v) {
  setValue(kPhysicalUnblockItems, p::fromOptionalCodable(v));
}
std::optional<std::vector<std::string>> BlockedProfiles::domains() const {
  return p::toCodable<std::vector<std::string>>(value(kDomains));
}
void BlockedProfiles::setDomains(const std::optional<std::vector<std::string>>& v) {
  setValue(kDomains, p::fromOptionalCodable(v));
}
// Decoded at each call and returned by value. Changing the result does not touch the profile until
// it is passed to setSchedule.
std::optional<BlockedProfileSchedule> BlockedProfiles::schedule() const {
  return p::toCodable<BlockedProfileSchedule>(value(kSchedule));
}
void BlockedProfiles::setSchedule(const std::optional<BlockedProfileSchedule>& v) {
  setValue(kSchedule, p::fromOptionalCodable(v));
}
bool BlockedProfiles::disableBackgroundStops() const {
  return p::toBool(value(kDisableBackgroundStops));
}
void BlockedProfiles::setDisableBackgroundStops(bool v) {
  setValue(kDisableBackgroundStops, p::from(v));
}
bool BlockedProfiles::enableEmergencyUnblock() const {
  return p::toBool(value(kEnableEmergencyUnblock));
}
void BlockedProfiles::setEnableEmergencyUnblock(bool v) {
  setValue(kEnableEmergencyUnblock, p::from(v));
}
// Not sufficient alone: hardModeUnlockDate also asks supportsHardMode before it gives a date.
bool BlockedProfiles::enableHardMode() const { return p::toBool(value(kEnableHardMode)); }
void BlockedProfiles::setEnableHardMode(bool v) { setValue(kEnableHardMode, p::from(v)); }
// Returns the stored number as it is. The range of 30 to 720 minutes is applied where the unlock
// date is computed, so this can differ from the length in force.
std::int64_t BlockedProfiles::hardModeDurationInMinutes() const {
  return p::toInt(value(kHardModeDurationInMinutes));
}
void BlockedProfiles::setHardModeDurationInMinutes(std::int64_t v) {
  setValue(kHardModeDurationInMinutes, p::from(v));
}
std::optional<std::string> BlockedProfiles::customReminderMessage() const {
  return p::toOptionalText(value(kCustomReminderMessage));
}
void BlockedProfiles::setCustomReminderMessage(const std::optional<std::string>& v) {
  setValue(kCustomReminderMessage, p::fromOptional(v));
}

// Builds a new list at each call, so adding to or removing from it does not change the link, while
// the sessions in it are the shared objects themselves. No order is imposed here, and ended
// sessions are included. The cast relies on the link being declared to BlockedProfileSession.
std::vector<std::shared_ptr<BlockedProfileSession>> BlockedProfiles::sessions() const {
  std::vector<std::shared_ptr<BlockedProfileSession>> out;
  for (auto& m : relatedObjects(kSessions)) {
    out.push_back(std::static_pointer_cast<BlockedProfileSession>(m));
  }
  return out;
}

}  // namespace murvi
