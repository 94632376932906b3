#include "core/model/shared_data.h"

#include <limits>
#include <string_view>

#include "core/model/murvi_control_kinds.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"
#include "platform/widgets/control_center.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
namespace screentime = platform::screentime;
using foundation::Data;
using foundation::Date;
using foundation::Json;
using foundation::UserDefaults;
using foundation::UUID;

namespace {

// The suite follows the device directory in use; the defaults layer keeps one connection per
// file, so "opening" it on every access costs a map lookup.
UserDefaults& suite() { return UserDefaults::group(); }

void reloadControls() {
  auto& center = platform::widgets::ControlCenter::shared();
  center.reloadControls(std::string(kMurviProfileSessionControl));
  center.reloadControls(std::string(kMurviBreakSessionControl));
}

template <class T>
std::optional<T> read(const char* key) {
  auto data = suite().data(key);
  if (!data) return std::nullopt;
  return foundation::decodeFromData<T>(*data);
}

// A value that cannot be encoded removes the key, so readers see the empty value instead of a
// stale one.
template <class T>
void write(const char* key, const T& value) {
  std::optional<Data> data;
  try {
    data = foundation::encodeToData(value);
  } catch (const foundation::EncodingError&) {
    data.reset();
  }
  if (data) {
    suite().set(key, *data);
  } else {
    suite().removeObject(key);
  }
}

}  // namespace

SharedData::ProfileSnapshotMap SharedData::profileSnapshots() {
  return read<ProfileSnapshotMap>(kProfileSnapshotsKey).value_or(ProfileSnapshotMap{});
}

void SharedData::setProfileSnapshots(const ProfileSnapshotMap& snapshots) {
  write(kProfileSnapshotsKey, snapshots);
  reloadControls();
}

std::optional<SharedData::SessionSnapshot> SharedData::activeScheduleSession() {
  // The literal null decodes as no snapshot, like a missing key.
  return read<SessionSnapshot>(kActiveScheduleSessionKey);
}

void SharedData::setActiveScheduleSession(const std::optional<SessionSnapshot>& session) {
  write(kActiveScheduleSessionKey, session);
  reloadControls();
}

std::vector<SharedData::SessionSnapshot> SharedData::completedScheduleSessions() {
  return read<std::vector<SessionSnapshot>>(kCompletedScheduleSessionsKey)
      .value_or(std::vector<SessionSnapshot>{});
}

void SharedData::setCompletedScheduleSessions(const std::vector<SessionSnapshot>& sessions) {
  write(kCompletedScheduleSessionsKey, sessions);
}

SharedData::UpdateResult SharedData::updateActiveScheduleSession(
    const std::string& sessionId, const std::function<void(SessionSnapshot&)>& change) {
  return suite().transaction([&] {
    auto session = activeScheduleSession();
    if (!session) {
      setActiveScheduleSession(std::nullopt);
      return UpdateResult::noSession;
    }
    if (session->id != sessionId) return UpdateResult::otherSession;
    change(*session);
    setActiveScheduleSession(session);
    return UpdateResult::updated;
  });
}

void SharedData::endActiveBreak(const std::string& sessionId, Date date, bool allowMultipleBreaks,
                                double allowanceInSeconds) {
  suite().transaction([&] {
    auto session = activeScheduleSession();
    if (!session || session->id != sessionId) return;
    if (allowMultipleBreaks && session->breakStartTime) {
      double elapsed = date.timeIntervalSince(*session->breakStartTime);
      if (elapsed < 0) elapsed = 0;
      double total = elapsed + session->usedBreakDurationInSeconds.value_or(0);
      session->usedBreakDurationInSeconds = total < allowanceInSeconds ? total : allowanceInSeconds;
    }
    session->breakEndTime = date;
    setActiveScheduleSession(session);
  });
}

void SharedData::clearActivePause(const std::string& sessionId) {
  updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.pauseStartTime.reset(); });
  updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.pauseEndTime.reset(); });
}

void SharedData::clearActiveBreak(const std::string& sessionId) {
  updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.breakStartTime.reset(); });
  updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.breakEndTime.reset(); });
}

void SharedData::endActiveSession(const std::string& sessionId) {
  suite().transaction([&] {
    auto session = activeScheduleSession();
    if (!session || session->id != sessionId) return;
    session->endTime = foundation::Clock::now();
    auto completed = completedScheduleSessions();
    completed.push_back(*session);
    setCompletedScheduleSessions(completed);
    setActiveScheduleSession(std::nullopt);
  });
}

void to_json(Json& j, const SharedData::ProfileSnapshot& s) {
  j = Json::object();
  coding::put(j, "id", s.id);
  coding::put(j, "name", s.name);
  coding::put(j, "selectedActivity", s.selectedActivity);
  coding::put(j, "createdAt", s.createdAt);
  coding::put(j, "updatedAt", s.updatedAt);
  coding::putIfPresent(j, "blockingStrategyId", s.blockingStrategyId);
  coding::putIfPresent(j, "strategyData", s.strategyData);
  coding::put(j, "order", s.order);
  coding::put(j, "enableLiveActivity", s.enableLiveActivity);
  coding::putIfPresent(j, "reminderTimeInSeconds", s.reminderTimeInSeconds);
  coding::putIfPresent(j, "customReminderMessage", s.customReminderMessage);
  coding::put(j, "enableBreaks", s.enableBreaks);
  coding::put(j, "breakTimeInMinutes", s.breakTimeInMinutes);
  coding::putIfPresent(j, "allowMultipleBreaks", s.allowMultipleBreaks);
  coding::put(j, "enableStrictMode", s.enableStrictMode);
  coding::put(j, "enableBlockAppInstallation", s.enableBlockAppInstallation);
  coding::put(j, "enableAllowMode", s.enableAllowMode);
  coding::put(j, "enableAllowModeDomains", s.enableAllowModeDomains);
  coding::put(j, "enableSafariBlocking", s.enableSafariBlocking);
  coding::putIfPresent(j, "enableAdultContentBlocking", s.enableAdultContentBlocking);
  coding::putIfPresent(j, "enableMacSync", s.enableMacSync);
  coding::putIfPresent(j, "domains", s.domains);
  coding::putIfPresent(j, "physicalUnblockNFCTagId", s.physicalUnblockNFCTagId);
  coding::putIfPresent(j, "physicalUnblockQRCodeId", s.physicalUnblockQRCodeId);
  coding::putIfPresent(j, "physicalUnblockItems", s.physicalUnblockItems);
  coding::putIfPresent(j, "schedule", s.schedule);
  coding::putIfPresent(j, "disableBackgroundStops", s.disableBackgroundStops);
  coding::putIfPresent(j, "enableEmergencyUnblock", s.enableEmergencyUnblock);
}

void from_json(const Json& j, SharedData::ProfileSnapshot& s) {
  s.id = coding::required<UUID>(j, "id");
  s.name = coding::required<std::string>(j, "name");
  s.selectedActivity = coding::required<screentime::FamilyActivitySelection>(j, "selectedActivity");
  s.createdAt = coding::required<Date>(j, "createdAt");
  s.updatedAt = coding::required<Date>(j, "updatedAt");
  s.blockingStrategyId = coding::optional<std::string>(j, "blockingStrategyId");
  s.strategyData = coding::optional<Data>(j, "strategyData");
  s.order = coding::required<std::int64_t>(j, "order");
  s.enableLiveActivity = coding::required<bool>(j, "enableLiveActivity");
  // An unsigned 32-bit field: a negative or larger number does not fit and fails the snapshot.
  if (auto reminder = coding::optional<std::int64_t>(j, "reminderTimeInSeconds")) {
    if (*reminder < 0 || *reminder > std::numeric_limits<std::uint32_t>::max()) {
      throw foundation::DecodingError("Number " + std::to_string(*reminder) +
                                      " does not fit in UInt32.");
    }
    s.reminderTimeInSeconds = static_cast<std::uint32_t>(*reminder);
  } else {
    s.reminderTimeInSeconds.reset();
  }
  s.customReminderMessage = coding::optional<std::string>(j, "customReminderMessage");
  s.enableBreaks = coding::required<bool>(j, "enableBreaks");
  s.breakTimeInMinutes = coding::required<std::int64_t>(j, "breakTimeInMinutes");
  s.allowMultipleBreaks = coding::optional<bool>(j, "allowMultipleBreaks");
  s.enableStrictMode = coding::required<bool>(j, "enableStrictMode");
  s.enableBlockAppInstallation = coding::required<bool>(j, "enableBlockAppInstallation");
  s.enableAllowMode = coding::required<bool>(j, "enableAllowMode");
  s.enableAllowModeDomains = coding::required<bool>(j, "enableAllowModeDomains");
  s.enableSafariBlocking = coding::required<bool>(j, "enableSafariBlocking");
  s.enableAdultContentBlocking = coding::optional<bool>(j, "enableAdultContentBlocking");
  s.enableMacSync = coding::optional<bool>(j, "enableMacSync");
  s.domains = coding::optional<std::vector<std::string>>(j, "domains");
  s.physicalUnblockNFCTagId = coding::optional<std::string>(j, "physicalUnblockNFCTagId");
  s.physicalUnblockQRCodeId = coding::optional<std::string>(j, "physicalUnblockQRCodeId");
  s.physicalUnblockItems =
      coding::optional<std::vector<PhysicalUnblockItem>>(j, "physicalUnblockItems");
  s.schedule = coding::optional<BlockedProfileSchedule>(j, "schedule");
  s.disableBackgroundStops = coding::optional<bool>(j, "disableBackgroundStops");
  s.enableEmergencyUnblock = coding::optional<bool>(j, "enableEmergencyUnblock");
}

void to_json(Json& j, const SharedData::SessionSnapshot& s) {
  j = Json::object();
  coding::put(j, "id", s.id);
  coding::put(j, "tag", s.tag);
  coding::put(j, "blockedProfileId", s.blockedProfileId);
  coding::put(j, "startTime", s.startTime);
  coding::putIfPresent(j, "endTime", s.endTime);
  coding::putIfPresent(j, "breakStartTime", s.breakStartTime);
  coding::putIfPresent(j, "breakEndTime", s.breakEndTime);
  coding::putIfPresent(j, "usedBreakDurationInSeconds", s.usedBreakDurationInSeconds);
  coding::putIfPresent(j, "pauseStartTime", s.pauseStartTime);
  coding::putIfPresent(j, "pauseEndTime", s.pauseEndTime);
  coding::put(j, "forceStarted", s.forceStarted);
}

void from_json(const Json& j, SharedData::SessionSnapshot& s) {
  s.id = coding::required<std::string>(j, "id");
  s.tag = coding::required<std::string>(j, "tag");
  s.blockedProfileId = coding::required<UUID>(j, "blockedProfileId");
  s.startTime = coding::required<Date>(j, "startTime");
  s.endTime = coding::optional<Date>(j, "endTime");
  s.breakStartTime = coding::optional<Date>(j, "breakStartTime");
  s.breakEndTime = coding::optional<Date>(j, "breakEndTime");
  s.usedBreakDurationInSeconds = coding::optional<double>(j, "usedBreakDurationInSeconds");
  s.pauseStartTime = coding::optional<Date>(j, "pauseStartTime");
  s.pauseEndTime = coding::optional<Date>(j, "pauseEndTime");
  s.forceStarted = coding::required<bool>(j, "forceStarted");
}

}  // namespace murvi
