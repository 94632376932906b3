#pragma once
// The one list of a profile's stored fields. Each row names the field's key (its column in the
// store and its key in the extensions' snapshot), how the store keeps it, the profile's
// accessors, its place among a new profile's inputs (whose member default is the field's
// declared default) and its place in the snapshot. The schema, a new profile, a profile's inputs
// (a duplicate, the editor's draft), the snapshot and the snapshot's coding all walk this list,
// so that adding a field is one row here, beside the members it names (and, when the editor
// shows it, one row in the draft's list of inputs).
// Not for the rules between fields (the desktop companion's, the strategy's limits): those are
// written out where they apply, after the plain copy this list does.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>

#include "core/model/blocked_profiles.h"
#include "core/model/shared_data.h"
#include "platform/data/schema.h"

namespace murvi {

// A field's key as a template argument.
template <std::size_t N>
struct ProfileFieldKey {
  constexpr ProfileFieldKey(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT
  char chars[N];
};

// One row. A row is a type, not a value, so that code using some of its members (the snapshot's
// coding) does not link what the others name (the profile's accessors). `parameter` and
// `snapshot` are member pointers, or nullptr where the field has no such place.
template <ProfileFieldKey Key, BlockedProfiles::Field Position, platform::data::AttributeType Type,
          auto Get, auto Set, auto Parameter, auto Snapshot>
struct ProfileField {
  static constexpr const char* key = Key.chars;
  static constexpr BlockedProfiles::Field position = Position;
  static constexpr platform::data::AttributeType type = Type;
  static constexpr auto get = Get;
  static constexpr auto set = Set;
  static constexpr auto parameter = Parameter;
  static constexpr auto snapshot = Snapshot;

  static constexpr bool hasParameter = !std::is_null_pointer_v<decltype(Parameter)>;
  static constexpr bool hasSnapshot = !std::is_null_pointer_v<decltype(Snapshot)>;
};

namespace profile_fields {

using AttributeType = platform::data::AttributeType;
using P = BlockedProfiles;
using In = BlockedProfiles::Parameters;
using S = SharedData::ProfileSnapshot;

// The profile's id and its two dates are its own, never inputs: a new profile gets a fresh id
// and the time it was made. The edit lock's credential is set only through its own screen, and
// the two tag ids are kept only for what older versions stored (their items replaced them).
using All = std::tuple<
    // clang-format off
    ProfileField<"id",                         P::kId,                         AttributeType::uuid,    &P::id,                         &P::setId,                         nullptr,                         &S::id>,
    ProfileField<"name",                       P::kName,                       AttributeType::text,    &P::name,                       &P::setName,                       &In::name,                       &S::name>,
    ProfileField<"selectedActivity",           P::kSelectedActivity,           AttributeType::codable, &P::selectedActivity,           &P::setSelectedActivity,           &In::selectedActivity,           &S::selectedActivity>,
    ProfileField<"createdAt",                  P::kCreatedAt,                  AttributeType::date,    &P::createdAt,                  &P::setCreatedAt,                  nullptr,                         &S::createdAt>,
    ProfileField<"updatedAt",                  P::kUpdatedAt,                  AttributeType::date,    &P::updatedAt,                  &P::setUpdatedAt,                  nullptr,                         &S::updatedAt>,
    // An input is always a strategy; a stored profile may have none (see BlockedProfiles::parameters).
    ProfileField<"blockingStrategyId",         P::kBlockingStrategyId,         AttributeType::text,    &P::blockingStrategyId,         &P::setBlockingStrategyId,         nullptr,                         &S::blockingStrategyId>,
    ProfileField<"strategyData",               P::kStrategyData,               AttributeType::data,    &P::strategyData,               &P::setStrategyData,               &In::strategyData,               &S::strategyData>,
    ProfileField<"askForStartSettings",        P::kAskForStartSettings,        AttributeType::boolean, &P::askForStartSettings,        &P::setAskForStartSettings,        &In::askForStartSettings,        nullptr>,
    ProfileField<"order",                      P::kOrder,                      AttributeType::integer, &P::order,                      &P::setOrder,                      &In::order,                      &S::order>,
    ProfileField<"editLockCredential",         P::kEditLockCredential,         AttributeType::data,    &P::editLockCredential,         &P::setEditLockCredential,         nullptr,                         nullptr>,
    ProfileField<"enableLiveActivity",         P::kEnableLiveActivity,         AttributeType::boolean, &P::enableLiveActivity,         &P::setEnableLiveActivity,         &In::enableLiveActivity,         &S::enableLiveActivity>,
    ProfileField<"reminderTimeInSeconds",      P::kReminderTimeInSeconds,      AttributeType::integer, &P::reminderTimeInSeconds,      &P::setReminderTimeInSeconds,      &In::reminderTimeInSeconds,      &S::reminderTimeInSeconds>,
    ProfileField<"enableBreaks",               P::kEnableBreaks,               AttributeType::boolean, &P::enableBreaks,               &P::setEnableBreaks,               &In::enableBreaks,               &S::enableBreaks>,
    ProfileField<"breakTimeInMinutes",         P::kBreakTimeInMinutes,         AttributeType::integer, &P::breakTimeInMinutes,         &P::setBreakTimeInMinutes,         &In::breakTimeInMinutes,         &S::breakTimeInMinutes>,
    ProfileField<"allowMultipleBreaks",        P::kAllowMultipleBreaks,        AttributeType::boolean, &P::allowMultipleBreaks,        &P::setAllowMultipleBreaks,        &In::allowMultipleBreaks,        &S::allowMultipleBreaks>,
    ProfileField<"enableStrictMode",           P::kEnableStrictMode,           AttributeType::boolean, &P::enableStrictMode,           &P::setEnableStrictMode,           &In::enableStrictMode,           &S::enableStrictMode>,
    ProfileField<"enableBlockAppInstallation", P::kEnableBlockAppInstallation, AttributeType::boolean, &P::enableBlockAppInstallation, &P::setEnableBlockAppInstallation, &In::enableBlockAppInstallation, &S::enableBlockAppInstallation>,
    ProfileField<"enableAllowMode",            P::kEnableAllowMode,            AttributeType::boolean, &P::enableAllowMode,            &P::setEnableAllowMode,            &In::enableAllowMode,            &S::enableAllowMode>,
    ProfileField<"enableAllowModeDomains",     P::kEnableAllowModeDomains,     AttributeType::boolean, &P::enableAllowModeDomains,     &P::setEnableAllowModeDomains,     &In::enableAllowModeDomains,     &S::enableAllowModeDomains>,
    ProfileField<"enableSafariBlocking",       P::kEnableSafariBlocking,       AttributeType::boolean, &P::enableSafariBlocking,       &P::setEnableSafariBlocking,       &In::enableSafariBlocking,       &S::enableSafariBlocking>,
    ProfileField<"enableAdultContentBlocking", P::kEnableAdultContentBlocking, AttributeType::boolean, &P::enableAdultContentBlocking, &P::setEnableAdultContentBlocking, &In::enableAdultContentBlocking, &S::enableAdultContentBlocking>,
    ProfileField<"enableMacSync",              P::kEnableMacSync,              AttributeType::boolean, &P::enableMacSync,              &P::setEnableMacSync,              &In::enableMacSync,              &S::enableMacSync>,
    ProfileField<"physicalUnblockNFCTagId",    P::kPhysicalUnblockNFCTagId,    AttributeType::text,    &P::physicalUnblockNFCTagId,    &P::setPhysicalUnblockNFCTagId,    nullptr,                         &S::physicalUnblockNFCTagId>,
    ProfileField<"physicalUnblockQRCodeId",    P::kPhysicalUnblockQRCodeId,    AttributeType::text,    &P::physicalUnblockQRCodeId,    &P::setPhysicalUnblockQRCodeId,    nullptr,                         &S::physicalUnblockQRCodeId>,
    ProfileField<"physicalUnblockItems",       P::kPhysicalUnblockItems,       AttributeType::codable, &P::physicalUnblockItems,       &P::setPhysicalUnblockItems,       &In::physicalUnblockItems,       &S::physicalUnblockItems>,
    ProfileField<"domains",                    P::kDomains,                    AttributeType::codable, &P::domains,                    &P::setDomains,                    &In::domains,                    &S::domains>,
    ProfileField<"schedule",                   P::kSchedule,                   AttributeType::codable, &P::schedule,                   &P::setSchedule,                   &In::schedule,                   &S::schedule>,
    ProfileField<"disableBackgroundStops",     P::kDisableBackgroundStops,     AttributeType::boolean, &P::disableBackgroundStops,     &P::setDisableBackgroundStops,     &In::disableBackgroundStops,     &S::disableBackgroundStops>,
    ProfileField<"enableEmergencyUnblock",     P::kEnableEmergencyUnblock,     AttributeType::boolean, &P::enableEmergencyUnblock,     &P::setEnableEmergencyUnblock,     &In::enableEmergencyUnblock,     &S::enableEmergencyUnblock>,
    ProfileField<"enableHardMode",             P::kEnableHardMode,             AttributeType::boolean, &P::enableHardMode,             &P::setEnableHardMode,             &In::enableHardMode,             nullptr>,
    ProfileField<"hardModeDurationInMinutes",  P::kHardModeDurationInMinutes,  AttributeType::integer, &P::hardModeDurationInMinutes,  &P::setHardModeDurationInMinutes,  &In::hardModeDurationInMinutes,  nullptr>,
    ProfileField<"customReminderMessage",      P::kCustomReminderMessage,      AttributeType::text,    &P::customReminderMessage,      &P::setCustomReminderMessage,      &In::customReminderMessage,      &S::customReminderMessage>
    // clang-format on
    >;

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Calls `visit(field)` for every row, in the list's order.
template <class Visit>
constexpr void forEach(Visit&& visit) {
  [&]<class... Field>(std::tuple<Field...>*) { (visit(Field{}), ...); }(static_cast<All*>(nullptr));
}

// Only the rows that are an input of a new profile.
template <class Visit>
constexpr void forEachInput(Visit&& visit) {
  forEach([&](auto field) {
    if constexpr (decltype(field)::hasParameter) visit(field);
  });
}

// Only the rows the snapshot carries.
template <class Visit>
constexpr void forEachSnapshotField(Visit&& visit) {
  forEach([&](auto field) {
    if constexpr (decltype(field)::hasSnapshot) visit(field);
  });
}

}  // namespace profile_fields
}  // namespace murvi
