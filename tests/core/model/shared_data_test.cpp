/*
 * Checks what SharedData keeps in the app group's defaults: profile snapshots under a key per
 * profile, the running schedule session, and the list of completed ones. Tests put values in place
 * either through SharedData or as raw JSON under a key, act, and compare both the decoded result
 * and the stored form, in places through a second connection that stands for another program.
 * Writes can also ask for control reloads, which land in a separate log; the fixture hands out the
 * requests made since it was last asked, so tests drain it after their set-up and before the step
 * they measure.
 */
#include "core/model/shared_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"
#include "platform/widget_reload/widget_reload_log.h"

namespace murvi {
namespace {
namespace foundation = platform::foundation;
using foundation::Date;
using foundation::Json;
using foundation::UserDefaults;
using foundation::UUID;
using Session = SharedData::SessionSnapshot;

// The same id stands inside the JSON texts below, so a decoded snapshot's id agrees with the key
// it is stored under.
const char* kProfileId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// A snapshot with every member written.
const char* kFullProfile = R"({
  "id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Deep Work",
  "selectedActivity":{"applicationTokens":[{"data":"Y29tLmV4YW1wbGUuYQ=="}],"categoryTokens":[],
                      "webDomainTokens":[],"includeEntireCategory":false},
  "createdAt":790000000,"updatedAt":790000100.25,
  "blockingStrategyId":"NFCTimerBlockingStrategy",
  "strategyData":"eyJkdXJhdGlvbkluTWludXRlcyI6NjAsImhpZGVTdG9wQnV0dG9uIjpmYWxzZX0=",
  "order":2,"enableLiveActivity":true,"reminderTimeInSeconds":900,
  "customReminderMessage":"Back to it","enableBreaks":true,"breakTimeInMinutes":15,
  "allowMultipleBreaks":true,"enableStrictMode":false,"enableBlockAppInstallation":true,
  "enableAllowMode":false,"enableAllowModeDomains":false,"enableSafariBlocking":true,
  "enableAdultContentBlocking":false,"enableMacSync":true,"domains":["example.com"],
  "physicalUnblockNFCTagId":"04:AA","physicalUnblockQRCodeId":"QR-1",
  "physicalUnblockItems":[{"id":"0B1A7A0C-1111-4222-8333-444455556666","name":"Desk","type":"nfc","codeValue":"04:AA"}],
  "schedule":{"days":[2,6],"startHour":9,"startMinute":0,"endHour":17,"endMinute":30,"updatedAt":789000000},
  "disableBackgroundStops":false,"enableEmergencyUnblock":true
})";

// Only the required members.
const char* kMinimalProfile = R"({
  "id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Deep Work",
  "selectedActivity":{"applicationTokens":[],"categoryTokens":[],"webDomainTokens":[],"includeEntireCategory":false},
  "createdAt":790000000,"updatedAt":790000100.25,"order":2,"enableLiveActivity":true,
  "enableBreaks":true,"breakTimeInMinutes":15,"enableStrictMode":false,
  "enableBlockAppInstallation":true,"enableAllowMode":false,"enableAllowModeDomains":false,
  "enableSafariBlocking":true
})";

// Has to describe the same session as running() in the fixture: one test decodes this text and
// expects that value, then expects this text's members back.
const char* kRunningSession =
    R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","tag":"ManualBlockingStrategy",
  "blockedProfileId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startTime":790000000,"forceStarted":false})";

// Gives a test its own device directory and a clock that stands still, so it starts from an empty
// suite and an end stamped with the current time can be compared exactly.
class SharedDataTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  // Sessions ended by SharedData in these tests get this moment as their end, 1000 seconds after
  // the start that running() uses.
  foundation::ScopedFrozenClock clock{Date(790001000)};

  // Writes the text as data, the type SharedData reads; the same text set as a string reads as
  // empty. Since it is not parsed on the way in, malformed JSON can be stored too.
  static void store(const char* key, const std::string& json) {
    UserDefaults::group().set(key, foundation::dataFromString(json));
  }
  static void store(const char* key, const Json& json) { store(key, json.dump()); }
  static std::optional<std::string> stored(const char* key) {
    auto data = UserDefaults::group().data(key);
    if (!data) return std::nullopt;
    return foundation::stringFromData(*data);
  }
  // The key must hold data with valid JSON. Tests that expect a key to be absent ask stored() or
  // object() and not this.
  static Json storedJson(const char* key) { return Json::parse(*stored(key)); }
  static std::string profileKey(const std::string& id) {
    return SharedData::kProfileSnapshotKeyPrefix + id;
  }
  static Json storedProfileJson(const std::string& id) {
    return storedJson(profileKey(id).c_str());
  }

  // Control reload requests made since the last call.
  std::vector<std::string> reloads() {
    // Passing the last id seen asks the log for newer requests, and the loop moves that id
    // forward, so a second call with no write between returns an empty list. A request without a
    // kind shows as "*".
    std::vector<std::string> kinds;
    for (const auto& r : platform::widgets::WidgetReloadLog::requests(lastReload_)) {
      kinds.push_back(std::string(platform::widgets::targetName(r.target)) + ":" +
                      r.kind.value_or("*"));
      lastReload_ = r.id;
    }
    return kinds;
  }
  // Compared as a list, so the order in which a write requests the two controls counts as well.
  const std::vector<std::string> bothControls{"control:MurviProfileSessionControl",
                                              "control:MurviBreakSessionControl"};

  // Sets the members the JSON text above carries, apart from the false forceStarted, and leaves
  // the optional ones absent. Tests that need several sessions pass another id, since SharedData
  // tells sessions apart by it.
  static Session running(std::string id = "A1B2C3D4-0000-4000-8000-000000000001") {
    Session s;
    s.id = std::move(id);
    s.tag = "ManualBlockingStrategy";
    s.blockedProfileId = *UUID::fromString(kProfileId);
    s.startTime = Date(790000000);
    return s;
  }
  // The running session with both break times and both pause times.
  static Session onBreakAndPaused() {
    // The four times all differ, so a clear that touched the wrong member would show up in the
    // comparison.
    auto s = running();
    s.breakStartTime = Date(790000100);
    s.breakEndTime = Date(790000200);
    s.pauseStartTime = Date(790000300);
    s.pauseEndTime = Date(790000400);
    return s;
  }

 private:
  std::int64_t lastReload_ = 0;
};

TEST_F(SharedDataTest, AnEmptySuiteReadsAsEmptyValues) {
  EXPECT_TRUE(SharedData::profileSnapshots().empty());
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
}

TEST_F(SharedDataTest, AFullProfileSnapshotDecodesAndEncodesBackToTheSameMembers) {
  // Starts from the older form, one map under a single key, so the test covers reading that form
  // as well as writing the newer one.
  store(SharedData::kProfileSnapshotsKey, Json{{kProfileId, Json::parse(kFullProfile)}});
  auto map = SharedData::profileSnapshots();
  ASSERT_EQ(map.size(), 1u);
  const auto& p = map.at(kProfileId);
  EXPECT_EQ(p.name, "Deep Work");
  EXPECT_EQ(p.selectedActivity.applicationTokens.size(), 1u);
  EXPECT_EQ(p.updatedAt, Date(790000100.25));
  EXPECT_EQ(foundation::stringFromData(*p.strategyData),
            R"({"durationInMinutes":60,"hideStopButton":false})");
  EXPECT_EQ(p.reminderTimeInSeconds, 900u);
  EXPECT_EQ(p.enableMacSync, true);
  // Days are stored as numbers with Sunday as 1, so 2 and 6 decode to Monday and Friday.
  EXPECT_EQ(p.schedule->days, (std::vector<Weekday>{Weekday::monday, Weekday::friday}));
  EXPECT_EQ(p.physicalUnblockItems->at(0).codeValue, "04:AA");

  // Writing the map back gives the profile its own key and takes the single-key map away. The
  // stored text is compared after parsing, so member order and spacing do not matter, but a member
  // added or dropped does.
  SharedData::setProfileSnapshots(map);
  EXPECT_EQ(storedProfileJson(kProfileId), Json::parse(kFullProfile));
  EXPECT_EQ(UserDefaults::group().object(SharedData::kProfileSnapshotsKey), std::nullopt);
  EXPECT_EQ(SharedData::profileSnapshots(), map);
  EXPECT_EQ(SharedData::profileSnapshot(kProfileId), p);
}

TEST_F(SharedDataTest, OptionalProfileMembersStayAbsentThroughARoundTrip) {
  store(SharedData::kProfileSnapshotsKey, Json{{kProfileId, Json::parse(kMinimalProfile)}});
  auto map = SharedData::profileSnapshots();
  ASSERT_EQ(map.size(), 1u);
  const auto& p = map.at(kProfileId);
  // Absent has to stay distinct from false: a decoder that filled in a default would pass for most
  // uses, but the next write would then store a member that was not there before.
  EXPECT_EQ(p.allowMultipleBreaks, std::nullopt);
  EXPECT_EQ(p.enableAdultContentBlocking, std::nullopt);
  EXPECT_EQ(p.enableMacSync, std::nullopt);
  EXPECT_EQ(p.disableBackgroundStops, std::nullopt);
  EXPECT_EQ(p.enableEmergencyUnblock, std::nullopt);

  SharedData::setProfileSnapshots(map);
  EXPECT_EQ(storedProfileJson(kProfileId), Json::parse(kMinimalProfile));
}

// The id must be a well-formed UUID, as the parsed result is dereferenced at once. Members not set
// here keep their defaults, and two calls with equal arguments give equal snapshots, which the map
// comparisons rely on.
SharedData::ProfileSnapshot profileNamed(const std::string& id, const std::string& name) {
  SharedData::ProfileSnapshot p;
  p.id = *UUID::fromString(id);
  p.name = name;
  p.createdAt = Date(790000000);
  p.domains = std::vector<std::string>{"news.example.com"};
  return p;
}

const char* kOtherProfileId = "0B1A7A0C-1111-4222-8333-444455556666";

// What another program gets: every profile's key read and decoded through a connection of
// its own.
SharedData::ProfileSnapshotMap decodedByAReader() {
  // Opening the file again bypasses whatever SharedData holds in memory, so the result shows what
  // was really written.
  UserDefaults reader(UserDefaults::group().file());
  const std::string prefix = SharedData::kProfileSnapshotKeyPrefix;
  SharedData::ProfileSnapshotMap map;
  // The keys come back with their prefix, which is cut off below to get the id the map uses. A
  // value that does not decode is left out, so it shows as a missing entry in the comparison;
  // values under this prefix must be data.
  for (const auto& [key, value] : reader.dictionaryRepresentation(prefix)) {
    if (auto p =
            foundation::decodeFromData<SharedData::ProfileSnapshot>(*value.get<foundation::Data>()))
      map.emplace(key.substr(prefix.size()), *p);
  }
  return map;
}

TEST_F(SharedDataTest, ChangingOneProfileWritesOnlyItsOwnKey) {
  auto a = profileNamed(kProfileId, "Deep Work");
  auto b = profileNamed(kOtherProfileId, "Evening");
  // Quotes and a character outside ASCII check that a name survives encoding, just as oddKey does
  // for the key.
  auto renamed = profileNamed(kProfileId, "Deep Work, renamed \"quoted\" \u00e9");
  // A key that needs escaping in JSON, written by another writer of the whole map.
  const std::string oddKey = "odd \"key\" \u00e9\\";
  // The steps run in this order on one store, each starting from what the one before left, so
  // expected is the whole map after the step and not just its change. Inserting or moving a step
  // means revising those that follow it.
  struct Step {
    const char* name;
    std::function<void()> change;
    SharedData::ProfileSnapshotMap expected;
  } steps[] = {
      {"first entry", [&] { SharedData::setProfileSnapshot(kProfileId, a); }, {{kProfileId, a}}},
      {"second entry",
       [&] { SharedData::setProfileSnapshot(kOtherProfileId, b); },
       {{kProfileId, a}, {kOtherProfileId, b}}},
      {"replaced entry",
       [&] { SharedData::setProfileSnapshot(kProfileId, renamed); },
       {{kProfileId, renamed}, {kOtherProfileId, b}}},
      {"removed entry",
       [&] { SharedData::removeProfileSnapshot(kProfileId); },
       {{kOtherProfileId, b}}},
      {"removing a missing entry",
       [&] { SharedData::removeProfileSnapshot(kProfileId); },
       {{kOtherProfileId, b}}},
      {"after a whole-map write",
       [&] {
         // The entry is filed under the given key, which here is neither a UUID nor the snapshot's
         // own id. The single change after it must add to the map without disturbing that entry.
         SharedData::setProfileSnapshots({{oddKey, a}});
         SharedData::setProfileSnapshot(kOtherProfileId, b);
       },
       {{oddKey, a}, {kOtherProfileId, b}}},
      {"last entries removed",
       [&] {
         SharedData::removeProfileSnapshot(oddKey);
         SharedData::removeProfileSnapshot(kOtherProfileId);
       },
       {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (const auto& [id, snapshot] : step.expected) {
      // Compares the raw text, so the stored value has to match the encoder's output exactly, not
      // just decode to an equal snapshot.
      EXPECT_EQ(stored(profileKey(id).c_str()), foundation::encodeToString(snapshot));
      EXPECT_EQ(SharedData::profileSnapshot(id), snapshot);
    }
    // The first comparison decodes the stored keys directly, the second goes through SharedData.
    // If only the second failed, the write would be right and the reading of it wrong.
    EXPECT_EQ(decodedByAReader(), step.expected);
    EXPECT_EQ(SharedData::profileSnapshots(), step.expected);
    EXPECT_EQ(UserDefaults::group().object(SharedData::kProfileSnapshotsKey), std::nullopt);
  }
  EXPECT_EQ(SharedData::profileSnapshot(kProfileId), std::nullopt);
}

TEST_F(SharedDataTest, AnEarlierStoresMapIsReadAndMovedOntoKeysByTheFirstChange) {
  auto a = profileNamed(kProfileId, "Deep Work");
  auto b = profileNamed(kOtherProfileId, "Evening");
  // Puts both profiles under the one key as an earlier store would have done, with no key of their
  // own yet. Single and whole reads must find them there before any change has moved them.
  store(SharedData::kProfileSnapshotsKey, foundation::encodeToString(SharedData::ProfileSnapshotMap{
                                              {kProfileId, a}, {kOtherProfileId, b}}));
  EXPECT_EQ(SharedData::profileSnapshot(kOtherProfileId), b);
  EXPECT_EQ(SharedData::profileSnapshots(),
            (SharedData::ProfileSnapshotMap{{kProfileId, a}, {kOtherProfileId, b}}));

  auto renamed = b;
  renamed.name = "Evening, renamed";
  // Changing one profile has to carry the other along: the single map is removed by this write, so
  // the untouched profile would be lost if it did not get its own key in the same step.
  SharedData::setProfileSnapshot(kOtherProfileId, renamed);
  EXPECT_EQ(UserDefaults::group().object(SharedData::kProfileSnapshotsKey), std::nullopt);
  const SharedData::ProfileSnapshotMap expected{{kProfileId, a}, {kOtherProfileId, renamed}};
  EXPECT_EQ(decodedByAReader(), expected);
  EXPECT_EQ(SharedData::profileSnapshots(), expected);
  EXPECT_EQ(SharedData::profileSnapshot(kProfileId), a);

  // An earlier map that cannot be read held no profiles for its readers; it goes all the same.
  store(SharedData::kProfileSnapshotsKey, std::string("{\"x\":"));
  // The removal still does its own work while it discards the broken map: "Deep Work" goes and
  // "Evening", already under its own key, stays.
  SharedData::removeProfileSnapshot(kProfileId);
  EXPECT_EQ(UserDefaults::group().object(SharedData::kProfileSnapshotsKey), std::nullopt);
  EXPECT_EQ(SharedData::profileSnapshots(),
            (SharedData::ProfileSnapshotMap{{kOtherProfileId, renamed}}));
}

TEST_F(SharedDataTest, AWriteThroughAnotherConnectionIsReadAndKeptByTheNextChange) {
  UserDefaults otherProgram(UserDefaults::group().file());
  auto a = profileNamed(kProfileId, "Deep Work");
  auto b = profileNamed(kOtherProfileId, "Evening");
  SharedData::setProfileSnapshot(kProfileId, a);
  // Reading here lets SharedData settle on a decoded map before another connection changes the
  // store, so the reads below would expose a copy kept for too long.
  EXPECT_EQ(SharedData::profileSnapshots(), (SharedData::ProfileSnapshotMap{{kProfileId, a}}));

  auto theirs = a;
  theirs.name = "Renamed elsewhere";
  // Goes straight to the key, past SharedData, the way a separate program's write would arrive.
  // Nothing tells SharedData about it; the next read has to notice.
  otherProgram.set(profileKey(kProfileId), foundation::encodeToData(theirs));
  EXPECT_EQ(SharedData::profileSnapshot(kProfileId), theirs);
  EXPECT_EQ(SharedData::profileSnapshots(), (SharedData::ProfileSnapshotMap{{kProfileId, theirs}}));

  // Adding the second profile must not write the first one back from an older copy, which would
  // undo the rename made elsewhere.
  SharedData::setProfileSnapshot(kOtherProfileId, b);
  EXPECT_EQ(decodedByAReader(),
            (SharedData::ProfileSnapshotMap{{kProfileId, theirs}, {kOtherProfileId, b}}));

  // A removal from outside has to be noticed just like a changed value, in both the single and the
  // whole read.
  otherProgram.removeObject(profileKey(kProfileId));
  EXPECT_EQ(SharedData::profileSnapshot(kProfileId), std::nullopt);
  EXPECT_EQ(SharedData::profileSnapshots(), (SharedData::ProfileSnapshotMap{{kOtherProfileId, b}}));
}

TEST_F(SharedDataTest, AChangeRolledBackIsNeverReadBack) {
  auto a = profileNamed(kProfileId, "Deep Work");
  auto b = profileNamed(kOtherProfileId, "Evening");
  SharedData::setProfileSnapshot(kProfileId, a);
  // The exception leaves the transaction after the write inside it has run, so that write is
  // undone. Anything remembered from inside the transaction has to go with it, or the second
  // profile would still be read.
  EXPECT_THROW(UserDefaults::group().transaction([&] {
    SharedData::setProfileSnapshot(kOtherProfileId, b);
    throw std::runtime_error("abandoned");
  }),
               std::runtime_error);
  EXPECT_EQ(SharedData::profileSnapshots(), (SharedData::ProfileSnapshotMap{{kProfileId, a}}));
  EXPECT_EQ(SharedData::profileSnapshot(kOtherProfileId), std::nullopt);
}

TEST_F(SharedDataTest, OneBadSnapshotIsLeftOutAndTheOthersRead) {
  auto good = Json::parse(kFullProfile);
  // Each case spoils one thing in an otherwise complete snapshot, so the rejection can be traced
  // to it. The numbers sit just outside what is accepted: days run from 1 to 7, and 4294967296 is
  // one more than an unsigned 32-bit value can hold. In the first day case the valid 2 does not
  // rescue the list.
  struct Case {
    const char* name;
    std::function<void(Json&)> spoil;
  } cases[] = {
      {"missing enableSafariBlocking", [](Json& p) { p.erase("enableSafariBlocking"); }},
      {"schedule day 8",
       [](Json& p) {
         p["schedule"]["days"] = {2, 8};
       }},
      {"schedule day 0", [](Json& p) { p["schedule"]["days"] = {0}; }},
      {"unknown unlock kind", [](Json& p) { p["physicalUnblockItems"][0]["type"] = "barcode"; }},
      {"negative reminder", [](Json& p) { p["reminderTimeInSeconds"] = -1; }},
      {"reminder beyond 32 bits", [](Json& p) { p["reminderTimeInSeconds"] = 4294967296; }},
      {"id not a UUID", [](Json& p) { p["id"] = "profile-1"; }},
      {"order as text", [](Json& p) { p["order"] = "2"; }},
      {"strategy data not Base64", [](Json& p) { p["strategyData"] = "%%%"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json bad = good;
    c.spoil(bad);
    // With a key per profile, a snapshot that fails to decode costs just itself. The good one is
    // found both in the map and by its id.
    store(profileKey(kProfileId).c_str(), good);
    store(profileKey(kOtherProfileId).c_str(), bad);
    auto map = SharedData::profileSnapshots();
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count(kProfileId), 1u);
    EXPECT_TRUE(SharedData::profileSnapshot(kProfileId).has_value());
    EXPECT_EQ(SharedData::profileSnapshot(kOtherProfileId), std::nullopt);

    // An earlier store's map is one value: one bad entry makes all of it read as empty.
    UserDefaults::group().removeObject(profileKey(kProfileId));
    UserDefaults::group().removeObject(profileKey(kOtherProfileId));
    store(SharedData::kProfileSnapshotsKey, Json{{kProfileId, good}, {kOtherProfileId, bad}});
    EXPECT_TRUE(SharedData::profileSnapshots().empty());
    EXPECT_EQ(SharedData::profileSnapshot(kProfileId), std::nullopt);
    // Takes the old map away so that the next case begins with nothing but the keys it writes.
    UserDefaults::group().removeObject(SharedData::kProfileSnapshotsKey);
  }
}

TEST_F(SharedDataTest, UnreadableValuesReadAsEmptyAndStayStored) {
  // Three ways to be unreadable. The string case holds a well-formed session, so for the running
  // session it is the stored type alone that makes it fail.
  struct Case {
    const char* name;
    foundation::DefaultsValue value;
  } cases[] = {
      {"malformed JSON", foundation::dataFromString("{\"a\":")},
      {"a string instead of data", foundation::DefaultsValue(std::string(kRunningSession))},
      {"an array where an object belongs", foundation::dataFromString("[]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One value goes under three keys that expect different shapes. For the completed list "[]" is
    // a proper empty array, so there the last case reads as empty without any failure.
    for (auto key : {SharedData::kProfileSnapshotsKey, SharedData::kActiveScheduleSessionKey,
                     SharedData::kCompletedScheduleSessionsKey}) {
      UserDefaults::group().set(key, c.value);
    }
    EXPECT_TRUE(SharedData::profileSnapshots().empty());
    EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
    EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
    // Reading must not repair or delete what it cannot decode; the value stays until something is
    // written.
    EXPECT_EQ(UserDefaults::group().object(SharedData::kProfileSnapshotsKey), c.value);
  }
}

TEST_F(SharedDataTest, OneBadSessionMakesTheCompletedListReadAsEmpty) {
  auto good = Json::parse(kRunningSession);
  good["endTime"] = 790000500;
  auto bad = good;
  // forceStarted is a required member. Unlike profiles under their own keys, the list is decoded
  // as one value, so leaving it out of one session hides the good one beside it.
  bad.erase("forceStarted");
  // The same session listed twice counts as two: reading does not drop duplicates.
  store(SharedData::kCompletedScheduleSessionsKey, Json::array({good, good}));
  EXPECT_EQ(SharedData::completedScheduleSessions().size(), 2u);
  store(SharedData::kCompletedScheduleSessionsKey, Json::array({good, bad}));
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
}

TEST_F(SharedDataTest, NoSessionIsStoredAsTheLiteralNull) {
  SharedData::setActiveScheduleSession(running());
  // Clearing the session writes a value and does not remove the key, so the key being present says
  // nothing about whether a session runs.
  SharedData::setActiveScheduleSession(std::nullopt);
  EXPECT_EQ(stored(SharedData::kActiveScheduleSessionKey), "null");
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
}

TEST_F(SharedDataTest, SessionWithoutUsedBreakSecondsKeepsTheMemberOut) {
  store(SharedData::kActiveScheduleSessionKey, std::string(kRunningSession));
  auto session = SharedData::activeScheduleSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(*session, running());
  EXPECT_EQ(session->usedBreakDurationInSeconds, std::nullopt);
  SharedData::setActiveScheduleSession(session);
  // The absent member must not come back as null or 0, which would make this comparison of the
  // whole record fail.
  EXPECT_EQ(storedJson(SharedData::kActiveScheduleSessionKey), Json::parse(kRunningSession));
}

TEST_F(SharedDataTest, WritesReloadBothControlsExceptTheCompletedList) {
  // Even a write of an empty map requests both reloads, whether or not any profile changed.
  SharedData::setProfileSnapshots({});
  EXPECT_EQ(reloads(), bothControls);
  SharedData::setActiveScheduleSession(running());
  EXPECT_EQ(reloads(), bothControls);
  // The completed list is the exception: storing it requests no reload, yet the session is there
  // to be read afterwards.
  SharedData::setCompletedScheduleSessions({running()});
  EXPECT_TRUE(reloads().empty());
  EXPECT_EQ(SharedData::completedScheduleSessions(), std::vector<Session>{running()});
}

TEST_F(SharedDataTest, AnUnencodableValueRemovesTheKeyAndStillReloads) {
  SharedData::setActiveScheduleSession(running());
  reloads();
  auto broken = running();
  // JSON has no way to write NaN, so encoding this session fails. That is the plain way to reach
  // the failure path with an otherwise ordinary record.
  broken.usedBreakDurationInSeconds = std::numeric_limits<double>::quiet_NaN();
  SharedData::setActiveScheduleSession(broken);
  EXPECT_EQ(UserDefaults::group().object(SharedData::kActiveScheduleSessionKey), std::nullopt);
  EXPECT_EQ(reloads(), bothControls);

  SharedData::setCompletedScheduleSessions({running()});
  // One session that cannot be encoded takes the whole list with it, including the good session
  // stored by the line before.
  SharedData::setCompletedScheduleSessions({running(), broken});
  EXPECT_EQ(UserDefaults::group().object(SharedData::kCompletedScheduleSessionsKey), std::nullopt);

  SharedData::setProfileSnapshot(kProfileId, profileNamed(kProfileId, "Deep Work"));
  reloads();
  auto unencodable = profileNamed(kProfileId, "Deep Work");
  // An infinite date fails to encode for the same reason as NaN. The earlier good snapshot is not
  // kept in its place: the profile's key is removed, and the controls are still told to reload.
  unencodable.updatedAt = Date(std::numeric_limits<double>::infinity());
  SharedData::setProfileSnapshot(kProfileId, unencodable);
  EXPECT_EQ(UserDefaults::group().object(profileKey(kProfileId)), std::nullopt);
  EXPECT_TRUE(SharedData::profileSnapshots().empty());
  EXPECT_EQ(reloads(), bothControls);
}

TEST_F(SharedDataTest, EndActiveBreak) {
  const Date date(790000600);
  // The allowance passed below is 900 seconds. With several breaks permitted, 100 used plus 300
  // elapsed gives 400, while 800 plus 300 would be 1100 and is cut to 900. A break that starts 50
  // seconds after the end date adds 0 and does not subtract. With a single break the used seconds
  // are left as they were, absent or not.
  struct Case {
    const char* name;
    bool multipleBreaks;
    std::optional<double> used;
    std::optional<double> breakStartedBefore;  // seconds before `date`
    std::optional<double> expectedUsed;
  } cases[] = {
      {"adds the elapsed break", true, 100, 300, 400},
      {"caps at the allowance", true, 800, 300, 900},
      {"a break start after the date adds nothing", true, 100, -50, 100},
      {"first break makes the field present", true, std::nullopt, 300, 300},
      {"no break start changes only the end", true, 100, std::nullopt, 100},
      {"single break leaves the used seconds absent", false, std::nullopt, 300, std::nullopt},
      {"single break leaves the used seconds unchanged", false, 100, 300, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = running();
    session.usedBreakDurationInSeconds = c.used;
    if (c.breakStartedBefore) {
      // Negated because the case gives seconds before the date; -50 therefore puts the start 50
      // seconds after it.
      session.breakStartTime = date.addingTimeInterval(-*c.breakStartedBefore);
    }
    SharedData::setActiveScheduleSession(session);
    reloads();

    SharedData::endActiveBreak(session.id, date, c.multipleBreaks, 900);

    // Built from the stored session so that the comparison also catches changes to other members.
    // The break's start stays, and its end is set in every case, even where no start was recorded.
    auto expected = session;
    expected.usedBreakDurationInSeconds = c.expectedUsed;
    expected.breakEndTime = date;
    EXPECT_EQ(SharedData::activeScheduleSession(), expected);
    EXPECT_EQ(reloads(), bothControls);
  }
}

TEST_F(SharedDataTest, ClearOperationsRemoveBothTimesOfTheirKind) {
  auto session = onBreakAndPaused();
  SharedData::setActiveScheduleSession(session);

  // Clearing the pause first shows that the break times survive it. Clearing the break then starts
  // from that result, so the final record has neither pair but keeps the rest of the session.
  SharedData::clearActivePause(session.id);
  auto afterPause = session;
  afterPause.pauseStartTime.reset();
  afterPause.pauseEndTime.reset();
  EXPECT_EQ(SharedData::activeScheduleSession(), afterPause);

  SharedData::clearActiveBreak(session.id);
  auto afterBreak = afterPause;
  afterBreak.breakStartTime.reset();
  afterBreak.breakEndTime.reset();
  EXPECT_EQ(SharedData::activeScheduleSession(), afterBreak);
}

TEST_F(SharedDataTest, AProgramEndedBetweenTheTwoRoundsOfAClearLeavesTheRecordWhole) {
  auto session = onBreakAndPaused();
  struct Case {
    const char* name;
    void (*clear)(const std::string&);
  } cases[] = {
      {"clear pause", &SharedData::clearActivePause},
      {"clear break", &SharedData::clearActiveBreak},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedData::setActiveScheduleSession(session);
    reloads();
    // The second round's reload fails, as if the program had been ended after the first
    // round: every reload of a round writes one request per control kind.
    foundation::SqliteDatabase log(foundation::DeviceDirectory::system() / "widgets.sqlite");
    // The row of kind 'ended' is a marker from which later requests are counted. The trigger lets
    // a request through while fewer than two follow the marker, so the first round's pair is
    // written and the third request, the first of the second round, aborts. A new marker per case
    // has the highest id, so counting starts afresh.
    log.exec(
        "INSERT INTO reload_requests(target, kind, requested_at) VALUES('control', 'ended', 0);"
        "CREATE TRIGGER ended BEFORE INSERT ON reload_requests"
        " WHEN (SELECT count(*) FROM reload_requests WHERE id > (SELECT max(id) FROM"
        " reload_requests WHERE kind = 'ended')) >= 2"
        " BEGIN SELECT RAISE(ABORT, 'ended'); END;");
    EXPECT_THROW(c.clear(session.id), foundation::SqliteError);
    // Has to go before the next case, whose first write requests two reloads and which creates a
    // trigger of the same name.
    log.exec("DROP TRIGGER ended");
    // Another program reads the record as it was: both times, not one of them.
    EXPECT_EQ(SharedData::activeScheduleSession(), session);
  }
}

TEST_F(SharedDataTest, MutatorsWithoutARunningSession) {
  const std::string id = running().id;
  // Ending a break or a session when nothing runs writes nothing at all: no key appears and no
  // reload is asked for.
  SharedData::endActiveBreak(id, Date(790000600), true, 900);
  SharedData::endActiveSession(id);
  EXPECT_TRUE(reloads().empty());
  EXPECT_EQ(UserDefaults::group().object(SharedData::kActiveScheduleSessionKey), std::nullopt);
  EXPECT_EQ(UserDefaults::group().object(SharedData::kCompletedScheduleSessionsKey), std::nullopt);

  // The clear operations store "no session" in each of their two steps.
  SharedData::clearActivePause(id);
  EXPECT_EQ(stored(SharedData::kActiveScheduleSessionKey), "null");
  auto twice = bothControls;
  // Two steps with two controls each make four requests, even though nothing was there to clear.
  twice.insert(twice.end(), bothControls.begin(), bothControls.end());
  EXPECT_EQ(reloads(), twice);
}

TEST_F(SharedDataTest, MutatorsLeaveAnotherStoredSessionUntouched) {
  // Has a break and a pause under way, so a mutator that skipped the id check would have something
  // to change.
  auto other = running("FFFFFFFF-0000-4000-8000-000000000002");
  other.breakStartTime = Date(790000100);
  other.pauseStartTime = Date(790000300);
  const std::string mine = running().id;
  struct Case {
    const char* name;
    std::function<void()> mutate;
  } cases[] = {
      {"end break", [&] { SharedData::endActiveBreak(mine, Date(790000600), true, 900); }},
      {"clear pause", [&] { SharedData::clearActivePause(mine); }},
      {"clear break", [&] { SharedData::clearActiveBreak(mine); }},
      {"end session", [&] { SharedData::endActiveSession(mine); }},
      {"update",
       [&] {
         // The id does not match, so the change is not applied and the caller learns why: a
         // session is stored, but another one.
         EXPECT_EQ(SharedData::updateActiveScheduleSession(mine, [](Session& s) { s.tag = "x"; }),
                   SharedData::UpdateResult::otherSession);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedData::setActiveScheduleSession(other);
    // Takes the raw text, so even a rewrite in a different form would be seen. The empty reload
    // list afterwards also rules out a write of the same text.
    auto before = stored(SharedData::kActiveScheduleSessionKey);
    reloads();
    c.mutate();
    EXPECT_EQ(stored(SharedData::kActiveScheduleSessionKey), before);
    EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
    EXPECT_TRUE(reloads().empty());
  }
}

TEST_F(SharedDataTest, UpdateActiveScheduleSessionReportsWhatItDid) {
  auto change = [](Session& s) { s.pauseStartTime = Date(790000900); };
  EXPECT_EQ(SharedData::updateActiveScheduleSession(running().id, change),
            SharedData::UpdateResult::noSession);
  // The update stores "no session" even when it found none, where ending a break or a session
  // leaves the key absent.
  EXPECT_EQ(stored(SharedData::kActiveScheduleSessionKey), "null");

  SharedData::setActiveScheduleSession(running());
  EXPECT_EQ(SharedData::updateActiveScheduleSession(running().id, change),
            SharedData::UpdateResult::updated);
  EXPECT_EQ(SharedData::activeScheduleSession()->pauseStartTime, Date(790000900));
}

TEST_F(SharedDataTest, EndActiveSessionMovesTheSessionToTheCompletedListOnce) {
  auto earlier = running("00000000-0000-4000-8000-00000000000A");
  earlier.endTime = Date(789000000);
  SharedData::setCompletedScheduleSessions({earlier});
  SharedData::setActiveScheduleSession(running());
  reloads();

  SharedData::endActiveSession(running().id);
  // The second call finds no running session and so changes nothing: the list gains one entry, and
  // the reloads checked below are those of a single write.
  SharedData::endActiveSession(running().id);

  auto ended = running();
  // The clock is frozen, so this is the same moment the session was given when it ended. It comes
  // after the earlier session because ends are appended.
  ended.endTime = foundation::Clock::now();
  EXPECT_EQ(SharedData::completedScheduleSessions(), (std::vector<Session>{earlier, ended}));
  EXPECT_EQ(stored(SharedData::kActiveScheduleSessionKey), "null");
  EXPECT_EQ(reloads(), bothControls);
}

// The main program puts back the running record of a session its store holds as running. The
// monitor may end that session after the program read its store: the end must stand.
TEST_F(SharedDataTest, ARunningRecordIsPutBackOnlyWhenNothingNewerIsStored) {
  auto other = running("00000000-0000-4000-8000-00000000000B");
  auto endedEarlier = running("00000000-0000-4000-8000-00000000000A");
  endedEarlier.endTime = Date(789000000);
  struct Case {
    const char* what;
    std::function<void()> before;
    bool writes;
    std::optional<std::string> runningAfter;
  };
  // The record goes back only if no session runs and the completed list has no end for the same
  // id. An end of some other session does not stand in the way, but a different running session
  // does, and it is left in place.
  const std::vector<Case> cases{
      {"nothing stored", [] {}, true, running().id},
      {"only other sessions' ends stored",
       [&] { SharedData::setCompletedScheduleSessions({endedEarlier}); }, true, running().id},
      {"the monitor ended it since",
       [&] {
         SharedData::setActiveScheduleSession(running());
         SharedData::endActiveSession(running().id);
       },
       false, std::nullopt},
      {"another session runs", [&] { SharedData::setActiveScheduleSession(other); }, false,
       other.id},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties both places before the case sets up its own, because the cases share one store.
    SharedData::setActiveScheduleSession(std::nullopt);
    SharedData::setCompletedScheduleSessions({});
    c.before();
    EXPECT_EQ(SharedData::restoreActiveScheduleSession(running()), c.writes);
    auto after = SharedData::activeScheduleSession();
    EXPECT_EQ(after ? std::optional(after->id) : std::nullopt, c.runningAfter);
  }
}

// A list stored as one array (as every earlier version stored it) keeps reading; ends add to
// it in order, and the whole array is rewritten only when the newest are moved onto it.
TEST_F(SharedDataTest, EndsAddToAStoredListWithoutRewritingItEachTime) {
  auto& group = UserDefaults::group();
  std::vector<Session> expected;
  // Hides the fixture's stored() inside this test; here the name is the array in the older form.
  auto stored = Json::array();
  for (int i = 0; i < 40; ++i) {
    // The two digits complete the last group of the UUID to twelve characters, so counting starts
    // at 10 and i must stay below 90.
    auto s = running("00000000-0000-4000-8000-0000000001" + std::to_string(10 + i));
    s.endTime = Date(789000000 + i);
    expected.push_back(s);
    stored.push_back(foundation::coding::encodeValue(s));
  }
  store(SharedData::kCompletedScheduleSessionsKey, stored);
  ASSERT_EQ(SharedData::completedScheduleSessions(), expected);

  int wholeListWrites = 0;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    // The version tells whether the whole list was written at all. If it has not changed after the
    // end, the session went to the key for the newest ones.
    auto before = group.version(SharedData::kCompletedScheduleSessionsKey);
    auto s = running("A1B2C3D4-0000-4000-8000-0000000002" + std::to_string(10 + i));
    s.startTime = Date(790000000 + i);
    SharedData::setActiveScheduleSession(s);
    SharedData::endActiveSession(s.id);
    s.endTime = foundation::Clock::now();
    expected.push_back(s);
    // Checked after every end, so the list must read complete and in order both while sessions
    // wait in the second key and right after they were moved.
    EXPECT_EQ(SharedData::completedScheduleSessions(), expected);

    if (group.version(SharedData::kCompletedScheduleSessionsKey) == before) continue;
    // Moved: the whole key holds every session as one array again, and the newest are gone.
    ++wholeListWrites;
    EXPECT_EQ(foundation::decodeFromData<std::vector<Session>>(
                  *group.data(SharedData::kCompletedScheduleSessionsKey)),
              expected);
    EXPECT_EQ(group.object(SharedData::kRecentCompletedScheduleSessionsKey), std::nullopt);
  }
  // At least one move is needed, or the checks above would not have run. At most ten for 30 ends
  // keeps rewriting rare without fixing the exact number at which it happens.
  EXPECT_GE(wholeListWrites, 1);
  EXPECT_LE(wholeListWrites, 10);

  // Taking the list away (as the main program does after importing) clears both keys.
  SharedData::setCompletedScheduleSessions({});
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
  EXPECT_EQ(group.object(SharedData::kRecentCompletedScheduleSessionsKey), std::nullopt);
}

TEST_F(SharedDataTest, EndActiveSessionReplacesAnUnreadableCompletedList) {
  // The single entry has a number for its id and lacks the other members, so the list cannot be
  // decoded. Ending a session must still succeed, and it starts the list anew.
  store(SharedData::kCompletedScheduleSessionsKey, std::string("[{\"id\":1}]"));
  SharedData::setActiveScheduleSession(running());
  SharedData::endActiveSession(running().id);
  auto completed = SharedData::completedScheduleSessions();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].id, running().id);
}

// A schedule start reported late moves back the end of a session that ran across the window's
// start, wherever that end is: waiting in either key of the completed list, or imported already
// (listed again for the next import). It never moves a listed end later, nor before the start.
// The last ended session, here that one, ended at 790001000, follows.
TEST_F(SharedDataTest, MovingACompletedSessionsEndFindsItOrListsItAgain) {
  const auto ended = [](std::string id, double end) {
    auto s = running(std::move(id));
    s.endTime = Date(end);
    return s;
  };
  const auto earlier = ended("00000000-0000-4000-8000-00000000000A", 789000000);
  const std::string id = running().id;
  struct Case {
    const char* what;
    std::vector<Session> whole, recent;  // the completed list's two keys
    Date to;
    std::vector<Session> expected;
    Date lastEnd;
  };
  // Where the session is listed with a later end, that end becomes 790000600. An end already
  // earlier, 790000300, stays in the list although the last recorded end still becomes 790000600.
  // A target of 789999000 lies before the start and is raised to it, 790000000.
  const Case cases[] = {
      {"in the whole list",
       {earlier, ended(id, 790001000)},
       {},
       Date(790000600),
       {earlier, ended(id, 790000600)},
       Date(790000600)},
      {"among the newest",
       {earlier},
       {ended(id, 790001000)},
       Date(790000600),
       {earlier, ended(id, 790000600)},
       Date(790000600)},
      {"imported already",
       {earlier},
       {},
       Date(790000600),
       {earlier, ended(id, 790000600)},
       Date(790000600)},
      {"listed with an earlier end",
       {ended(id, 790000300)},
       {},
       Date(790000600),
       {ended(id, 790000300)},
       Date(790000600)},
      {"to before its start",
       {ended(id, 790001000)},
       {},
       Date(789999000),
       {ended(id, 790000000)},
       Date(790000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedData::setActiveScheduleSession(running());
    // Ending the session makes it the last ended one. That record is kept apart from the list, so
    // replacing the list next does not lose it, which the "imported already" case depends on.
    SharedData::endActiveSession(id);
    SharedData::setCompletedScheduleSessions(c.whole);
    // Written after the whole list because storing that list clears the key for the newest
    // sessions. With nothing for this key it is left absent.
    if (!c.recent.empty())
      store(SharedData::kRecentCompletedScheduleSessionsKey,
            foundation::coding::encodeValue(c.recent));

    // Needs a last ended session to exist, which the two calls at the top of the loop ensure.
    SharedData::moveCompletedSessionEnd(*SharedData::lastEndedSession(), c.to);

    EXPECT_EQ(SharedData::completedScheduleSessions(), c.expected);
    EXPECT_EQ(SharedData::lastSessionEnd(), c.lastEnd);
  }
}

// The main program forgets the end it recorded once its store holds it; an end of the same
// session that a schedule start moved since waits for the next import.
TEST_F(SharedDataTest, ForgettingAnEndLeavesAnEndMovedSince) {
  SharedData::setActiveScheduleSession(running());
  SharedData::endActiveSession(running().id);
  // The clock is frozen, so this equals the end just stored. Forgetting needs both the id and the
  // end to match.
  const Date recorded = foundation::Clock::now();
  SharedData::forgetCompletedSession(running().id, recorded);
  EXPECT_TRUE(SharedData::completedScheduleSessions().empty());

  SharedData::setActiveScheduleSession(running());
  SharedData::endActiveSession(running().id);
  // The stored end is now 790000600 while the recorded one is 790001000. The id still matches but
  // the end does not, so the entry stays for the next import.
  SharedData::moveCompletedSessionEnd(*SharedData::lastEndedSession(), Date(790000600));
  SharedData::forgetCompletedSession(running().id, recorded);
  auto moved = running();
  moved.endTime = Date(790000600);
  EXPECT_EQ(SharedData::completedScheduleSessions(), std::vector<Session>{moved});
}

}  // namespace
}  // namespace murvi
