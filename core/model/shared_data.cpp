#include "core/model/shared_data.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/murvi_control_kinds.h"
#include "core/model/profile_fields.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/user_defaults.h"
#include "platform/widget_reload/control_center.h"

namespace murvi {
namespace foundation = platform::foundation;
namespace coding = foundation::coding;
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

std::string profileKey(const std::string& profileId) {
  return SharedData::kProfileSnapshotKeyPrefix + profileId;
}

std::optional<SharedData::ProfileSnapshot> decodeProfile(const foundation::DefaultsValue& value) {
  const Data* data = value.get<Data>();
  if (!data || isLiteralNull(*data)) return std::nullopt;
  return foundation::decodeFromData<SharedData::ProfileSnapshot>(*data);
}

// The whole map of a store written before each profile had its key; empty when there is none
// or it cannot be read.
SharedData::ProfileSnapshotMap earlierMap() {
  return read<SharedData::ProfileSnapshotMap>(SharedData::kProfileSnapshotsKey)
      .value_or(SharedData::ProfileSnapshotMap{});
}

// Called inside the suite's transaction, before any change of a profile's key: an earlier
// store's map is moved onto its profiles' keys, so that the change is made to what readers of
// the map saw, and the map is read no more.
void moveEarlierMap(UserDefaults& store) {
  if (!store.object(SharedData::kProfileSnapshotsKey)) return;
  for (const auto& [id, snapshot] : earlierMap()) {
    if (!store.object(profileKey(id))) write(profileKey(id).c_str(), snapshot);
  }
  store.removeObject(SharedData::kProfileSnapshotsKey);
}

// Sets (or, without a snapshot, removes) one profile's key.
void changeProfileSnapshot(const std::string& profileId,
                           const SharedData::ProfileSnapshot* snapshot) {
  auto& store = suite();
  store.transaction([&] {
    moveEarlierMap(store);
    if (snapshot) {
      write(profileKey(profileId).c_str(), *snapshot);
    } else {
      store.removeObject(profileKey(profileId));
    }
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
  // An earlier store's map before the keys: a change moving the map onto the keys in between
  // leaves every profile in what is read second.
  auto map = earlierMap();
  const std::string prefix = kProfileSnapshotKeyPrefix;
  for (const auto& [key, value] : store.dictionaryRepresentation(prefix)) {
    auto id = key.substr(prefix.size());
    if (auto snapshot = decodeProfile(value)) {
      map.insert_or_assign(id, std::move(*snapshot));
    } else {
      map.erase(id);
    }
  }
  return map;
}

std::optional<SharedData::ProfileSnapshot> SharedData::profileSnapshot(
    const std::string& profileId) {
  auto& store = suite();
  if (auto value = store.object(profileKey(profileId))) return decodeProfile(*value);
  // Not on a key of its own: a store written before profiles had them may hold it in its map,
  // or have moved it onto its key since the read above.
  if (!store.object(kProfileSnapshotsKey)) {
    auto value = store.object(profileKey(profileId));
    return value ? decodeProfile(*value) : std::nullopt;
  }
  auto map = profileSnapshots();
  auto found = map.find(profileId);
  if (found == map.end()) return std::nullopt;
  return std::move(found->second);
}

void SharedData::setProfileSnapshots(const ProfileSnapshotMap& snapshots) {
  std::vector<std::pair<std::string, Data>> encoded;
  try {
    for (const auto& [id, snapshot] : snapshots)
      encoded.emplace_back(profileKey(id), foundation::encodeToData(snapshot));
  } catch (const foundation::EncodingError&) {
    // As for every value that cannot be encoded: the keys go, and readers see no profiles.
    encoded.clear();
  }
  std::set<std::string> kept;
  for (const auto& [key, bytes] : encoded) kept.insert(key);
  auto& store = suite();
  store.transaction([&] {
    store.removeObject(kProfileSnapshotsKey);
    for (const auto& [key, value] : store.dictionaryRepresentation(kProfileSnapshotKeyPrefix)) {
      if (!kept.count(key)) store.removeObject(key);
    }
    for (const auto& [key, bytes] : encoded) store.set(key, bytes);
  });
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

bool SharedData::restoreActiveScheduleSession(const SessionSnapshot& session) {
  return suite().transaction([&] {
    if (activeScheduleSession()) return false;
    for (const auto& done : completedScheduleSessions()) {
      if (done.id == session.id) return false;
    }
    setActiveScheduleSession(session);
    return true;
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

// Both rounds in one transaction: another program reads the record with both times or with
// neither, and a program ended between the rounds leaves it as it was.
void SharedData::clearActivePause(const std::string& sessionId) {
  suite().transaction([&] {
    updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.pauseStartTime.reset(); });
    updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.pauseEndTime.reset(); });
  });
}

void SharedData::clearActiveBreak(const std::string& sessionId) {
  suite().transaction([&] {
    updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.breakStartTime.reset(); });
    updateActiveScheduleSession(sessionId, [](SessionSnapshot& s) { s.breakEndTime.reset(); });
  });
}

bool SharedData::endActiveSession(const std::string& sessionId, std::optional<Date> at,
                                  EndedBy by) {
  return suite().transaction([&] {
    auto session = activeScheduleSession();
    if (!session || session->id != sessionId) return false;
    Date end = foundation::Clock::now();
    if (at && *at < end) end = *at;
    if (end < session->startTime) end = session->startTime;
    session->endTime = end;
    appendCompletedSession(*session);
    setActiveScheduleSession(std::nullopt);
    write(kLastEndedSessionKey, *session);
    if (by == EndedBy::user) {
      suite().set(kLastSessionEndedByTheUserKey, session->id);
    } else {
      suite().removeObject(kLastSessionEndedByTheUserKey);
    }
    return true;
  });
}

std::optional<SharedData::SessionSnapshot> SharedData::lastEndedSession() {
  return read<SessionSnapshot>(kLastEndedSessionKey);
}

bool SharedData::lastSessionEndedByTheUser() {
  auto last = lastEndedSession();
  return last && suite().string(kLastSessionEndedByTheUserKey) == last->id;
}

std::optional<Date> SharedData::lastSessionEnd() {
  auto last = lastEndedSession();
  return last ? last->endTime : std::nullopt;
}

void SharedData::moveCompletedSessionEnd(const SessionSnapshot& ended, Date end) {
  using Sessions = std::vector<SessionSnapshot>;
  if (end < ended.startTime) end = ended.startTime;
  suite().transaction([&] {
    bool listed = false;
    for (const char* key : {kCompletedScheduleSessionsKey, kRecentCompletedScheduleSessionsKey}) {
      auto sessions = read<Sessions>(key);
      if (!sessions) continue;
      bool changed = false;
      for (auto& s : *sessions) {
        if (s.id != ended.id) continue;
        listed = true;
        if (s.endTime && !(end < *s.endTime)) continue;
        s.endTime = end;
        changed = true;
      }
      if (changed) write(key, *sessions);
    }
    auto moved = ended;
    moved.endTime = end;
    // Imported already: the import updates a session it holds, so the moved end reaches it.
    if (!listed) appendCompletedSession(moved);
    if (auto last = lastEndedSession(); last && last->id == ended.id)
      write(kLastEndedSessionKey, moved);
  });
}

void SharedData::forgetCompletedSession(const std::string& sessionId, Date end) {
  using Sessions = std::vector<SessionSnapshot>;
  suite().transaction([&] {
    for (const char* key : {kCompletedScheduleSessionsKey, kRecentCompletedScheduleSessionsKey}) {
      auto sessions = read<Sessions>(key);
      if (!sessions) continue;
      const auto before = sessions->size();
      std::erase_if(*sessions, [&](const SessionSnapshot& s) {
        return s.id == sessionId && s.endTime == end;
      });
      if (sessions->size() == before) continue;
      if (sessions->empty()) {
        suite().removeObject(key);
      } else {
        write(key, *sessions);
      }
    }
  });
}

// Each field under its own name; an optional one is left out when absent, and a required one
// missing (or a number that does not fit its field) fails the whole snapshot.
void to_json(Json& j, const SharedData::ProfileSnapshot& s) {
  j = Json::object();
  profile_fields::forEachSnapshotField([&](const auto& field) {
    const auto& value = s.*field.snapshot;
    if constexpr (profile_fields::isOptional<std::decay_t<decltype(value)>>) {
      coding::putIfPresent(j, field.key, value);
    } else {
      coding::put(j, field.key, value);
    }
  });
}

void from_json(const Json& j, SharedData::ProfileSnapshot& s) {
  profile_fields::forEachSnapshotField([&](const auto& field) {
    auto& value = s.*field.snapshot;
    using Value = std::decay_t<decltype(value)>;
    if constexpr (profile_fields::isOptional<Value>) {
      value = coding::optional<typename Value::value_type>(j, field.key);
    } else {
      value = coding::required<Value>(j, field.key);
    }
  });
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
