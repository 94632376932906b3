#include "core/model/shared_data.h"

#include <limits>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/model/murvi_control_kinds.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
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
  platform::widgets::ControlCenter::shared().reloadControlsOfKinds(
      {std::string(kMurviProfileSessionControl), std::string(kMurviBreakSessionControl)});
}

// An emptied optional is written as the literal null. It is told apart before decoding: the
// decode would fail by throwing, and the first exception of a program the system starts for one
// callback costs more than the rest of its run (the unwinder first sorts the tables of every
// function linked in).
bool isLiteralNull(const Data& data) {
  return std::string_view(reinterpret_cast<const char*>(data.data()), data.size()) == "null";
}

template <class T>
std::optional<T> read(const char* key) {
  auto data = suite().data(key);
  if (!data || isLiteralNull(*data)) return std::nullopt;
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

// The profile map as this process last decoded it, with the stamp of the stored write it came
// from: while the stored stamp is the same, so is the map, and decoding it again (the bulk of
// a profile save's cost) is skipped. `members` holds each entry as it appears in the stored
// text, built by the first change that needs them, so a change encodes only its own entry.
struct ProfileSnapshotCache {
  const UserDefaults* store = nullptr;
  std::int64_t version = 0;
  SharedData::ProfileSnapshotMap map;
  std::optional<std::map<std::string, std::string>> members;
};

// Held only to look at or replace the copy, never while the store is asked: an entry is right
// for its stamp whenever it was kept, so no order of keeping needs to be enforced.
std::mutex cacheMutex;
std::optional<ProfileSnapshotCache> profileCache;

// `"key":{...}`, exactly as the whole map's JSON text writes that entry.
std::string encodedMember(const std::string& key, const SharedData::ProfileSnapshot& snapshot) {
  return foundation::jsonText(Json(key)) + ':' +
         foundation::jsonText(coding::encodeValue(snapshot));
}

// The whole map's JSON text (members in key order, no spaces), from its members' texts.
Data joinedMembers(const std::map<std::string, std::string>& members) {
  // Written straight into the bytes stored: a profile save on a full device joins some 64 KB,
  // and a second buffer of that size only to copy it over costs more than the joining.
  Data bytes;
  std::size_t size = 2 + members.size();
  for (const auto& [key, member] : members) size += member.size();
  bytes.reserve(size);
  bytes.push_back('{');
  for (const auto& [key, member] : members) {
    if (bytes.size() > 1) bytes.push_back(',');
    // As bytes, so the copy is one move of memory rather than a conversion of each character.
    const auto* text = reinterpret_cast<const std::uint8_t*>(member.data());
    bytes.insert(bytes.end(), text, text + member.size());
  }
  bytes.push_back('}');
  return bytes;
}

// Asks the store for the stamp only when there is a copy to compare it with, so a program
// that reads the map once pays one query, as without a copy.
std::optional<std::int64_t> storedVersionIfKept(UserDefaults& store) {
  {
    std::lock_guard lock(cacheMutex);
    if (!profileCache || profileCache->store != &store) return std::nullopt;
  }
  return store.version(SharedData::kProfileSnapshotsKey);
}

bool keptIsCurrent(const UserDefaults& store, std::optional<std::int64_t> version) {
  // The caller holds cacheMutex.
  return version && profileCache && profileCache->store == &store &&
         profileCache->version == *version;
}

std::optional<SharedData::ProfileSnapshotMap> cachedMap(UserDefaults& store) {
  auto version = storedVersionIfKept(store);
  std::lock_guard lock(cacheMutex);
  if (!keptIsCurrent(store, version)) return std::nullopt;
  return profileCache->map;
}

// Moves the copy out when it is still the stored value; a change works on it in place.
std::optional<ProfileSnapshotCache> takeCached(UserDefaults& store) {
  auto version = storedVersionIfKept(store);
  std::lock_guard lock(cacheMutex);
  if (!keptIsCurrent(store, version)) return std::nullopt;
  return std::exchange(profileCache, std::nullopt);
}

void keep(ProfileSnapshotCache entry) {
  std::lock_guard lock(cacheMutex);
  profileCache = std::move(entry);
}

ProfileSnapshotCache loadProfiles(UserDefaults& store) {
  auto [value, version] = store.versionedObject(SharedData::kProfileSnapshotsKey);
  ProfileSnapshotCache entry{&store, version, {}, std::nullopt};
  if (const Data* data = value ? value->get<Data>() : nullptr) {
    if (auto map = foundation::decodeFromData<SharedData::ProfileSnapshotMap>(*data)) {
      entry.map = std::move(*map);
    }
  }
  return entry;
}

// Sets (or, without a snapshot, removes) one entry of the stored map. The stamp is read under
// the transaction's write lock, so the copy changed here is the stored value and no other
// program's write can be overwritten by a stale one.
void changeProfileSnapshot(const std::string& profileId,
                           const SharedData::ProfileSnapshot* snapshot) {
  auto& store = suite();
  store.transaction([&] {
    auto entry = takeCached(store);
    if (!entry) entry = loadProfiles(store);
    try {
      if (!entry->members) {
        entry->members.emplace();
        for (const auto& [key, value] : entry->map)
          (*entry->members)[key] = encodedMember(key, value);
      }
      if (snapshot) {
        (*entry->members)[profileId] = encodedMember(profileId, *snapshot);
        entry->map[profileId] = *snapshot;
      } else {
        entry->members->erase(profileId);
        entry->map.erase(profileId);
      }
    } catch (const foundation::EncodingError&) {
      // As for every value that cannot be encoded: the key goes, and readers see no profiles.
      store.removeObject(SharedData::kProfileSnapshotsKey);
      return;
    }
    store.set(SharedData::kProfileSnapshotsKey, joinedMembers(*entry->members));
    entry->version = store.version(SharedData::kProfileSnapshotsKey);
    // Kept before the commit: were it rolled back, the new stamp would never be stored, and
    // the copy never used.
    keep(std::move(*entry));
  });
  reloadControls();
}

// Called inside the suite's transaction. The whole list is read and written only when the
// newest pass their size, so most ends change a page or two of the store instead of all of
// the list's.
void appendCompletedSession(const SharedData::SessionSnapshot& session) {
  using Sessions = std::vector<SharedData::SessionSnapshot>;
  auto recent =
      read<Sessions>(SharedData::kRecentCompletedScheduleSessionsKey).value_or(Sessions{});
  recent.push_back(session);
  std::optional<Data> data;
  try {
    data = foundation::encodeToData(recent);
  } catch (const foundation::EncodingError&) {
    // As for every value that cannot be encoded: the key goes.
    suite().removeObject(SharedData::kRecentCompletedScheduleSessionsKey);
    return;
  }
  if (data->size() <= SharedData::kRecentCompletedSessionsBytes) {
    suite().set(SharedData::kRecentCompletedScheduleSessionsKey, *data);
    return;
  }
  auto sessions = read<Sessions>(SharedData::kCompletedScheduleSessionsKey).value_or(Sessions{});
  sessions.insert(sessions.end(), recent.begin(), recent.end());
  SharedData::setCompletedScheduleSessions(sessions);
}

}  // namespace

SharedData::ProfileSnapshotMap SharedData::profileSnapshots() {
  auto& store = suite();
  if (auto map = cachedMap(store)) return std::move(*map);
  auto entry = loadProfiles(store);
  auto map = entry.map;
  keep(std::move(entry));
  return map;
}

void SharedData::setProfileSnapshots(const ProfileSnapshotMap& snapshots) {
  write(kProfileSnapshotsKey, snapshots);
  reloadControls();
}

void SharedData::setProfileSnapshot(const std::string& profileId, const ProfileSnapshot& snapshot) {
  changeProfileSnapshot(profileId, &snapshot);
}

void SharedData::removeProfileSnapshot(const std::string& profileId) {
  changeProfileSnapshot(profileId, nullptr);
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
  // In one step: an end moving the newest onto the whole list between the two reads would
  // otherwise hide them from this reader.
  return suite().transaction([] {
    auto sessions = read<std::vector<SessionSnapshot>>(kCompletedScheduleSessionsKey)
                        .value_or(std::vector<SessionSnapshot>{});
    auto recent = read<std::vector<SessionSnapshot>>(kRecentCompletedScheduleSessionsKey);
    if (recent) sessions.insert(sessions.end(), recent->begin(), recent->end());
    return sessions;
  });
}

void SharedData::setCompletedScheduleSessions(const std::vector<SessionSnapshot>& sessions) {
  suite().transaction([&] {
    write(kCompletedScheduleSessionsKey, sessions);
    if (suite().object(kRecentCompletedScheduleSessionsKey))
      suite().removeObject(kRecentCompletedScheduleSessionsKey);
  });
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

void SharedData::endActiveSession(const std::string& sessionId, std::optional<Date> at) {
  suite().transaction([&] {
    auto session = activeScheduleSession();
    if (!session || session->id != sessionId) return;
    Date end = foundation::Clock::now();
    if (at && *at < end) end = *at;
    if (end < session->startTime) end = session->startTime;
    session->endTime = end;
    appendCompletedSession(*session);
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
