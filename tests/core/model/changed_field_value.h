#pragma once
// For each type a profile field has, a value other than the given one (and other than the
// type's empty value), so that a test can tell a field that was carried from one that was not.
// A field of a new type needs an overload here: its test does not compile until it has one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "core/model/physical_unblock_item.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi::test {

inline bool changedValue(bool v) { return !v; }
inline std::int64_t changedValue(std::int64_t v) { return v + 7; }
inline std::string changedValue(const std::string& v) { return v + "Changed"; }
inline std::optional<std::string> changedValue(const std::optional<std::string>& v) {
  return v.value_or("") + "Changed";
}
// Whole minutes, as the editor keeps a reminder.
inline std::optional<std::uint32_t> changedValue(const std::optional<std::uint32_t>& v) {
  return v.value_or(0) + 1200;
}
inline platform::foundation::Date changedValue(platform::foundation::Date v) {
  return platform::foundation::Date(v.timeIntervalSinceReferenceDate - 3600);
}
inline platform::foundation::UUID changedValue(const platform::foundation::UUID& v) {
  auto changed = platform::foundation::UUID::fromString("0B1A7A0C-1111-4222-8333-444455556666");
  return *changed == v ? platform::foundation::UUID() : *changed;
}
inline std::optional<platform::foundation::Data> changedValue(
    const std::optional<platform::foundation::Data>& v) {
  auto data = v.value_or(platform::foundation::Data{});
  data.push_back(0x2a);
  return data;
}
inline platform::screentime::FamilyActivitySelection changedValue(
    const platform::screentime::FamilyActivitySelection& v) {
  auto s = v;
  s.applicationTokens.insert(
      platform::screentime::ApplicationToken::forIdentifier("com.example.changed"));
  return s;
}
inline std::optional<std::vector<std::string>> changedValue(
    const std::optional<std::vector<std::string>>& v) {
  auto list = v.value_or(std::vector<std::string>{});
  list.push_back("changed.example.com");
  return list;
}
// Already in the stored form (trimmed, named), so that storing it keeps it as it is.
inline std::optional<std::vector<PhysicalUnblockItem>> changedValue(
    const std::optional<std::vector<PhysicalUnblockItem>>& v) {
  auto list = v.value_or(std::vector<PhysicalUnblockItem>{});
  PhysicalUnblockItem item;
  item.id = *platform::foundation::UUID::fromString("5A1D3C2B-0000-4000-8000-00000000000" +
                                                    std::to_string(list.size() % 10));
  item.name = "Desk";
  item.type = PhysicalUnblockItem::PhysicalUnblockType::nfc;
  item.codeValue = "04:AA:" + std::to_string(list.size());
  list.push_back(item);
  return list;
}
// Updated now: saving a schedule stamps it with the clock, frozen in tests.
inline std::optional<BlockedProfileSchedule> changedValue(
    const std::optional<BlockedProfileSchedule>& v) {
  auto s = v.value_or(BlockedProfileSchedule{});
  s.days.push_back(Weekday::monday);
  s.startHour = 8;
  s.endHour = 12;
  s.updatedAt = platform::foundation::Clock::now();
  return s;
}

}  // namespace murvi::test
