/*
 * Checks blocking profiles from their stored schema through creation, listing, ordering,
 * duplication and deletion to the snapshots shared through SharedData. Changes are made on model
 * objects in a context, and several checks look both before and after the save, because listing
 * sees unsaved changes while a deletion's outside effects wait for it. A profile with an edit lock
 * is duplicated or deleted only with an authorization that matches its id and credential.
 * ModelHooks stand in for the system's schedule activity and for lifting a session's effects, so
 * the tests can record when they are called. The rest covers unlock codes, start settings and
 * damaged names in the store.
 */
#include "core/model/blocked_profiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "core/model/profile_edit_authorization.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/data/model_error.h"
#include "platform/foundation/json_coding.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

using platform::data::AttributeType;
using platform::data::StoredValue;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

// Type and code are what the tests vary; the name is only a filler.
PhysicalUnblockItem item(Type type, const std::string& code) {
  PhysicalUnblockItem i;
  i.type = type;
  i.codeValue = code;
  i.name = "x";
  return i;
}

// Keeps the order of the input, so one comparison checks both which profiles are listed and in
// what order.
std::vector<std::string> names(const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::vector<std::string> out;
  for (auto& p : profiles) out.push_back(p->name());
  return out;
}

TEST(BlockedProfilesSchema, ListsTheFieldsInOrderWithTheirDefaultsAndOneUniqueIdAndOneLink) {
  const auto& d = BlockedProfiles::entityDescription();
  // An empty second value means the field has no default. Switches are stored as integers, so true
  // is 1 and false is 0. The rows are compared by position, so a field added to the entity needs
  // its row at the same place here.
  const std::vector<std::pair<std::string, std::optional<StoredValue>>> expected = {
      {"id", {}},
      {"name", {}},
      {"selectedActivity", {}},
      {"createdAt", {}},
      {"updatedAt", {}},
      {"blockingStrategyId", {}},
      {"strategyData", {}},
      {"askForStartSettings", std::int64_t{1}},
      {"order", std::int64_t{0}},
      {"editLockCredential", {}},
      {"enableLiveActivity", std::int64_t{0}},
      {"reminderTimeInSeconds", {}},
      {"enableBreaks", std::int64_t{0}},
      {"breakTimeInMinutes", std::int64_t{15}},
      {"allowMultipleBreaks", std::int64_t{0}},
      {"enableStrictMode", std::int64_t{0}},
      {"enableBlockAppInstallation", std::int64_t{0}},
      {"enableAllowMode", std::int64_t{0}},
      {"enableAllowModeDomains", std::int64_t{0}},
      {"enableSafariBlocking", std::int64_t{1}},
      {"enableAdultContentBlocking", std::int64_t{0}},
      {"enableMacSync", std::int64_t{0}},
      {"physicalUnblockNFCTagId", {}},
      {"physicalUnblockQRCodeId", {}},
      {"physicalUnblockItems", {}},
      {"domains", {}},
      {"schedule", {}},
      {"disableBackgroundStops", std::int64_t{0}},
      {"enableEmergencyUnblock", std::int64_t{1}},
      {"enableHardMode", std::int64_t{0}},
      {"hardModeDurationInMinutes", std::int64_t{30}},
      {"customReminderMessage", {}},
      {"sessions", {}}};
  ASSERT_EQ(d.properties.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(d.properties[i].name, expected[i].first);
    EXPECT_EQ(d.properties[i].defaultValue, expected[i].second);
    // The id comes first and is the single unique field; the check ties uniqueness to that
    // position.
    EXPECT_EQ(d.properties[i].isUnique, i == 0);
    EXPECT_EQ(d.properties[i].isRelationship(), expected[i].first == "sessions");
  }
}

class BlockedProfilesTest : public ModelStoreTest {};

TEST_F(BlockedProfilesTest, CreationAppliesTheCompanionRuleAndNormalisesItems) {
  struct Case {
    bool macSync, allowModeDomains, adult;
    bool storedAllowModeDomains, storedAdult;
  };
  // With Mac sync on, both domain switches are stored as off whatever was asked for. With it off,
  // they are stored as given.
  for (auto c : {Case{true, true, true, false, false}, Case{false, true, true, true, true},
                 Case{false, false, true, false, true}}) {
    BlockedProfiles::Parameters in;
    in.name = "P";
    in.blockingStrategyId = "ManualBlockingStrategy";
    in.enableMacSync = c.macSync;
    in.enableAllowModeDomains = c.allowModeDomains;
    in.enableAdultContentBlocking = c.adult;
    // One code is only spaces and the other is empty, so both items are dropped.
    in.physicalUnblockItems = {{item(Type::nfc, "   "), item(Type::qrCode, "")}};
    auto p = BlockedProfiles::create(in);
    EXPECT_EQ(p->enableMacSync(), c.macSync);
    EXPECT_EQ(p->enableAllowModeDomains(), c.storedAllowModeDomains);
    EXPECT_EQ(p->enableAdultContentBlocking(), c.storedAdult);
    EXPECT_EQ(p->physicalUnblockItems(), std::nullopt) << "blank codes leave no list at all";
    EXPECT_EQ(p->createdAt(), at(10));
    EXPECT_EQ(p->updatedAt(), at(10));
    EXPECT_TRUE(p->sessions().empty());
    EXPECT_EQ(p->editLockCredential(), std::nullopt);
    EXPECT_EQ(p->physicalUnblockNFCTagId(), std::nullopt);
    EXPECT_EQ(p->physicalUnblockQRCodeId(), std::nullopt);
  }
  // Two profiles made from the same default parameters at the same clock time must still get
  // different ids.
  EXPECT_NE(BlockedProfiles::create({})->id(), BlockedProfiles::create({})->id());
}

TEST_F(BlockedProfilesTest, ListsByOrderThenNewestFirst) {
  struct Row {
    const char* name;
    std::int64_t order;
    double createdAt;
  };
  const std::vector<Row> rows = {
      {"old-0", 0, 100}, {"new-0", 0, 200}, {"one", 1, 50}, {"minus", -1, 10}, {"two-old", 2, 1}};
  // Order decides first and ascending, so -1 leads although its profile is nearly the oldest. Only
  // the two rows with order 0 are settled by creation date, 200 before 100.
  for (const auto& r : rows) {
    auto p = addProfile(r.name);
    p->setOrder(r.order);
    p->setCreatedAt(Date(r.createdAt));
  }
  context().save();
  auto listed = names(BlockedProfiles::fetchProfiles(context()));
  EXPECT_EQ(listed, (std::vector<std::string>{"minus", "new-0", "old-0", "one", "two-old"}));
}

// Counts the statements the store runs that read the profiles' table.
class ProfileReads {
 public:
  // SQLite keeps the address of this object as the callback's context, so the counter must neither
  // move nor outlive the connection. Tracing belongs to one connection, so statements run through
  // another one are not counted.
  explicit ProfileReads(platform::data::ModelContainer& container)
      : db_(container.database().handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ProfileReads::seen, this);
  }
  // Turns tracing off with an empty mask, since the callback would otherwise write through the
  // address of a destroyed object.
  ~ProfileReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  int count = 0;

 private:
  // Static because SQLite calls a plain function; the object comes back through the second
  // argument. For this kind of event the last argument is the statement's text.
  static int seen(unsigned, void* self, void*, void* sql) {
    const std::string text = static_cast<const char*>(sql);
    // Both tests are needed: the prefix leaves out updates and inserts on the same table, and the
    // quoted name leaves out reads of other tables.
    if (text.rfind("SELECT", 0) == 0 && text.find("FROM \"BlockedProfiles\"") != std::string::npos)
      ++static_cast<ProfileReads*>(self)->count;
    return 0;
  }
  sqlite3* db_;
};

TEST_F(BlockedProfilesTest, TheListIsReadFromTheStoreOncePerVersionOfIt) {
  // Gives "a" order 0 and "b" order 1, so that first[0] below is "a".
  for (const char* name : {"a", "b"}) addProfile(name)->setOrder(name[0] == 'a' ? 0 : 1);
  context().save();
  ProfileReads reads(*container);
  auto first = BlockedProfiles::fetchProfiles(context());
  EXPECT_EQ(reads.count, 1);
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()), first);
  EXPECT_EQ(reads.count, 1) << "the store did not move: the list is the one read";

  // Each change is seen by the next fetch, whoever made it.
  struct Change {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> listed;
  };
  // A second connection to the same file plays the other program: its write passes by the context
  // completely.
  platform::foundation::SqliteDatabase otherProgram(container->database().path());
  // The changes build on one another: "a" moves to 5 behind "b" at 1, then "c" enters at -1 and
  // leads, and finally "c" is moved to 9 from outside and comes last.
  const std::vector<Change> changes = {
      {"a save here", [&] { first[0]->setOrder(5), context().save(); }, {"b", "a"}},
      {"an unsaved insert", [&] { addProfile("c")->setOrder(-1); }, {"c", "b", "a"}},
      {"its save", [&] { context().save(); }, {"c", "b", "a"}},
      {"another program's write",
       [&] {
         otherProgram.exec("UPDATE \"BlockedProfiles\" SET \"order\" = 9 WHERE \"name\" = 'c'");
       },
       {"b", "a", "c"}},
  };
  for (const auto& change : changes) {
    const int before = reads.count;
    change.make();
    EXPECT_EQ(names(BlockedProfiles::fetchProfiles(context())), change.listed) << change.what;
    // Each change costs exactly one new read, even the save of "c", which leaves the list as it
    // was.
    EXPECT_EQ(reads.count, before + 1) << change.what;
  }
}

TEST_F(BlockedProfilesTest, AContextMadeLaterListsWhatItsStoreHoldsThen) {
  addProfile("kept");
  context().save();
  EXPECT_EQ(names(BlockedProfiles::fetchProfiles(context())), std::vector<std::string>{"kept"});
  // The next context, perhaps at the same address, over the store another program emptied
  // meanwhile.
  const auto path = container->database().path();
  // The path is copied before this because the container that owns the database is destroyed here.
  container.reset();
  platform::foundation::SqliteDatabase(path).exec("DELETE FROM \"BlockedProfiles\"");
  container = openModelContainer();
  // A list remembered for the first context would still name "kept"; the new context has to read
  // its own store.
  EXPECT_TRUE(BlockedProfiles::fetchProfiles(context()).empty());
}

TEST_F(BlockedProfilesTest, NextOrderIsOnePastTheLargestOrZero) {
  EXPECT_EQ(BlockedProfiles::nextOrder(context()), 0);
  // The gap matters: the result is 5 + 1 = 6, not the number of profiles.
  for (auto order : {0, 1, 5}) addProfile("p")->setOrder(order);
  EXPECT_EQ(BlockedProfiles::nextOrder(context()), 6) << "unsaved profiles count";
  context().save();
  EXPECT_EQ(BlockedProfiles::nextOrder(context()), 6);
  // Without the table each fetch fails. The next order hides that failure behind 0, while the
  // listing passes it on as an exception.
  container->database().exec("DROP TABLE \"BlockedProfiles\"");
  EXPECT_EQ(BlockedProfiles::nextOrder(context()), 0) << "a failed fetch gives 0";
  EXPECT_THROW(BlockedProfiles::fetchProfiles(context()), platform::data::ModelError);
}

TEST_F(BlockedProfilesTest, ReorderNumbersTheListAndSavesOnce) {
  auto a = addProfile("A"), b = addProfile("B"), c = addProfile("C");
  context().save();
  int saves = 0;
  // Observing begins after the first save, so that one is not counted and the total is that of the
  // reordering alone.
  auto connection = platform::data::ModelContext::observeDidSave([&](auto&) { ++saves; });
  // The place in the given list becomes the profile's order, which is why a fetch afterwards
  // returns the same sequence.
  BlockedProfiles::reorderProfiles({c, a, b}, context());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(names(BlockedProfiles::fetchProfiles(context())),
            (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_FALSE(context().hasChanges());
}

TEST_F(BlockedProfilesTest,
       DuplicateCopiesSettingsAndLockButNotIdentitySessionsLegacyIdsOrBackgroundSwitch) {
  // Values such as 900 seconds, 25 minutes and 90 minutes differ from the fields' defaults, so a
  // setting that was not copied would show.
  auto source = addProfile("Source");
  source->setBlockingStrategyId(std::nullopt);
  const foundation::Data strategyData{'{', '}'};
  source->setStrategyData(strategyData);
  source->setAskForStartSettings(true);
  source->setEnableLiveActivity(true);
  source->setReminderTimeInSeconds(900);
  source->setCustomReminderMessage(std::string("Back to it"));
  source->setEnableBreaks(true);
  source->setBreakTimeInMinutes(25);
  source->setAllowMultipleBreaks(true);
  source->setEnableStrictMode(true);
  source->setEnableBlockAppInstallation(true);
  source->setEnableAllowMode(true);
  source->setEnableAllowModeDomains(true);
  source->setEnableSafariBlocking(true);
  source->setEnableAdultContentBlocking(true);
  // Switched on here so that finding it off in the copy proves it was left out on purpose and not
  // merely unset in both.
  source->setDisableBackgroundStops(true);
  source->setEnableEmergencyUnblock(true);
  source->setEnableHardMode(true);
  source->setHardModeDurationInMinutes(90);
  source->setDomains(std::vector<std::string>{"a.com"});
  source->setSchedule(BlockedProfileSchedule{{Weekday::monday}, 9, 0, 17, 30});
  // The copy gets one past the largest order, 4 + 1 = 5, and therefore also comes last in the
  // list.
  source->setOrder(4);
  source->setPhysicalUnblockNFCTagId("legacy-tag");
  source->setPhysicalUnblockQRCodeId("legacy-code");
  const foundation::Data credential{7, 8, 9};
  source->setEditLockCredential(credential);
  // The session is already over, so the source has a past to leave behind but nothing running.
  BlockedProfileSession::create("ManualBlockingStrategy", source, false)->setEndTime(at(11));
  context().save();
  // Moved on from the time of the source's creation, so the copy's own dates can be told from
  // copied ones.
  foundation::Clock::set(at(12));

  // The source is locked, so duplicating needs an authorization with both its id and its present
  // credential.
  const ProfileEditAuthorization unlocked(source->id(), credential);
  auto copy = BlockedProfiles::duplicateProfile(source, context(), " Copy ", &unlocked);
  // Identity is new; the name is kept exactly as given.
  EXPECT_NE(copy->id(), source->id());
  EXPECT_EQ(copy->name(), " Copy ");
  EXPECT_EQ(copy->createdAt(), at(12));
  EXPECT_EQ(copy->updatedAt(), at(12));
  EXPECT_EQ(copy->order(), 5);
  // Settings are copied, an absent strategy as the NFC strategy.
  EXPECT_EQ(copy->blockingStrategyId(), "NFCBlockingStrategy");
  EXPECT_EQ(copy->strategyData(), strategyData);
  EXPECT_TRUE(copy->askForStartSettings());
  EXPECT_TRUE(copy->enableLiveActivity());
  EXPECT_EQ(copy->reminderTimeInSeconds(), 900u);
  EXPECT_EQ(copy->customReminderMessage(), "Back to it");
  EXPECT_TRUE(copy->enableBreaks());
  EXPECT_EQ(copy->breakTimeInMinutes(), 25);
  EXPECT_TRUE(copy->allowMultipleBreaks());
  EXPECT_TRUE(copy->enableStrictMode());
  EXPECT_TRUE(copy->enableBlockAppInstallation());
  EXPECT_TRUE(copy->enableAllowMode());
  EXPECT_TRUE(copy->enableAllowModeDomains());
  EXPECT_TRUE(copy->enableSafariBlocking());
  EXPECT_TRUE(copy->enableAdultContentBlocking());
  EXPECT_TRUE(copy->enableEmergencyUnblock());
  EXPECT_TRUE(copy->enableHardMode());
  EXPECT_EQ(copy->hardModeDurationInMinutes(), 90);
  EXPECT_EQ(copy->domains(), (std::vector<std::string>{"a.com"}));
  ASSERT_TRUE(copy->schedule());
  EXPECT_EQ(copy->schedule()->days, std::vector<Weekday>{Weekday::monday});
  EXPECT_EQ(copy->schedule()->startHour, 9);
  EXPECT_EQ(copy->schedule()->endHour, 17);
  EXPECT_EQ(copy->schedule()->endMinute, 30);
  // The lock comes along, so a locked profile's copy opens with the same password.
  EXPECT_EQ(copy->editLockCredential(), credential);
  // Not copied: the background switch, the sessions and the two legacy identifiers.
  EXPECT_FALSE(copy->disableBackgroundStops());
  EXPECT_TRUE(copy->sessions().empty());
  EXPECT_EQ(copy->physicalUnblockNFCTagId(), std::nullopt);
  EXPECT_EQ(copy->physicalUnblockQRCodeId(), std::nullopt);
  EXPECT_FALSE(context().hasChanges()) << "the copy is saved";
  // The fetched list holds the very object that was returned, not a second one for the same row.
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()).back(), copy);
}

TEST_F(BlockedProfilesTest, ALockedProfileNeedsAValidAuthorizationToBeDuplicatedOrDeleted) {
  auto locked = addProfile("Locked");
  const foundation::Data credential{1, 2, 3};
  locked->setEditLockCredential(credential);
  context().save();

  ProfileEditAuthorization valid(locked->id(), credential);
  // Each refusal differs from the valid authorization in one respect: the revoked flag, the
  // profile's id or the credential. A null pointer means that none was given.
  ProfileEditAuthorization revoked = valid;
  revoked.isRevoked = true;
  ProfileEditAuthorization otherProfile(foundation::UUID(), credential);
  ProfileEditAuthorization oldCredential(locked->id(), foundation::Data{1, 2});
  const std::vector<const ProfileEditAuthorization*> refusals = {nullptr, &revoked, &otherProfile,
                                                                 &oldCredential};
  for (const auto* refused : refusals) {
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well.
    try {
      BlockedProfiles::duplicateProfile(locked, context(), "Copy", refused);
      FAIL() << "duplicated a locked profile";
    } catch (const ProfileLockError& e) {
      EXPECT_STREQ(e.what(), "Unlock this profile before making changes.");
    }
    EXPECT_THROW(BlockedProfiles::deleteProfile(locked, context(), refused), ProfileLockError);
  }
  // A refusal must come before anything is changed: there is no copy in the list and no change
  // waiting to be saved.
  EXPECT_EQ(BlockedProfiles::fetchProfiles(context()).size(), 1u);
  EXPECT_FALSE(context().hasChanges());

  // The refused calls used neither the profile nor the valid authorization up, so the same one
  // serves for the copy and then for the deletion.
  auto copy = BlockedProfiles::duplicateProfile(locked, context(), "Copy", &valid);
  EXPECT_EQ(copy->editLockCredential(), credential);
  BlockedProfiles::deleteProfile(locked, context(), &valid);
  // The deletion is not saved yet, but the list already leaves the profile out.
  EXPECT_EQ(names(BlockedProfiles::fetchProfiles(context())), (std::vector<std::string>{"Copy"}));

  // For a profile without a lock the authorization must carry no credential either; one made with
  // a credential does not match.
  auto open = addProfile("Open");
  EXPECT_TRUE(ProfileEditAuthorization(open->id(), std::nullopt).isValid(*open));
  EXPECT_FALSE(ProfileEditAuthorization(open->id(), credential).isValid(*open));
}

TEST_F(BlockedProfilesTest, DeleteEndsARunningSessionDeletesEverythingAndLiftsItsEffects) {
  struct Case {
    const char* name;
    bool running;
  };
  // Both cases run on one store, so each pass has to remove what it created.
  for (auto c : {Case{"running session", true}, Case{"only ended sessions", false}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    ModelHooks hooks;
    hooks.removeScheduleTimerActivity = [&](const BlockedProfiles& p) {
      calls.push_back("schedule " + p.name());
    };
    hooks.liftRunningSessionEffects = [&](const BlockedProfiles& p) {
      calls.push_back("lift " + p.name());
    };
    // The hooks refer to this pass's list of calls, so they are installed anew on each pass; the
    // former ones point to a list that is gone.
    ModelHooks::install(*container, hooks);
    auto keep = addProfile("Keep");
    auto doomed = addProfile("Doomed");
    BlockedProfileSession::create("t", doomed, false)->setEndTime(at(9));
    auto last = BlockedProfileSession::create("t", doomed, false);
    if (!c.running) last->setEndTime(at(9, 30));
    context().save();
    // Publishes both profiles first; otherwise there would be no shared entry whose removal, or
    // survival, could be seen.
    BlockedProfiles::updateSnapshot(*keep);
    BlockedProfiles::updateSnapshot(*doomed);
    if (c.running) SharedData::setActiveScheduleSession(last->snapshot());

    // The profile has no lock, so null is accepted as the authorization.
    BlockedProfiles::deleteProfile(doomed, context(), nullptr);
    // A running session is ended at the clock's time, 10:00, while one that was already over keeps
    // its 9:30.
    EXPECT_EQ(last->endTime(), c.running ? at(10) : at(9, 30));
    EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
    EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), nullptr);
    // Until the deletion is saved the extensions and the system keep the profile.
    EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 1u);
    EXPECT_TRUE(calls.empty());
    // The save is what sets off the outside work: the shared entry goes and the hooks run.
    context().save();
    EXPECT_EQ(SharedData::profileSnapshots().count(doomed->id().uuidString()), 0u);
    EXPECT_EQ(SharedData::profileSnapshots().count(keep->id().uuidString()), 1u);
    // The schedule's activity is removed in both cases. Effects are lifted only if a session was
    // running when the profile was deleted, and after the schedule call.
    std::vector<std::string> expected{"schedule Doomed"};
    if (c.running) expected.push_back("lift Doomed");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(names(BlockedProfiles::fetchProfiles(context())), (std::vector<std::string>{"Keep"}));
    // Deleting the profile takes its sessions along, the ended ones included.
    EXPECT_TRUE(context().fetch<BlockedProfileSession>().empty());
    // Empties the store for the next pass, which expects to find only its own "Keep" in the list.
    context().deleteModel(keep);
    context().save();
  }
}

TEST_F(BlockedProfilesTest, PhysicalUnlockChecks) {
  auto p = addProfile("P");
  EXPECT_FALSE(p->hasPhysicalUnblockItem(Type::nfc)) << "no list";
  EXPECT_FALSE(p->matchesPhysicalUnblockCode("x", Type::nfc));
  p->setPhysicalUnblockItems(std::vector<PhysicalUnblockItem>{});
  EXPECT_FALSE(p->hasPhysicalUnblockItem(Type::nfc)) << "empty list";
  p->setPhysicalUnblockItems(std::vector<PhysicalUnblockItem>{
      item(Type::nfc, "04:A1:B2"), item(Type::qrCode, "https://Example.com/desk")});

  struct Case {
    const char* scanned;
    Type type;
    bool matches;
  };
  // Spaces and line ends around a scan are ignored. Tag codes then have to match letter for
  // letter, while in a web address the case of scheme and host is ignored but that of the path is
  // not. A code of the right text and the wrong type does not match.
  const std::vector<Case> cases = {
      {"04:A1:B2", Type::nfc, true},
      {"  04:A1:B2\n", Type::nfc, true},
      {"04:a1:b2", Type::nfc, false},
      {"HTTPS://EXAMPLE.COM/desk", Type::qrCode, true},
      {" https://example.com/desk ", Type::qrCode, true},
      {"https://example.com/DESK", Type::qrCode, false},
      {"04:A1:B2", Type::qrCode, false},
      {"https://example.com/desk", Type::nfc, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanned);
    EXPECT_EQ(p->matchesPhysicalUnblockCode(c.scanned, c.type), c.matches);
  }
  EXPECT_TRUE(p->hasPhysicalUnblockItem(Type::qrCode));
  // The list is not empty here but has no tag in it, so the check must look at the types and not
  // just at the length.
  p->setPhysicalUnblockItems(std::vector<PhysicalUnblockItem>{item(Type::qrCode, "q")});
  EXPECT_FALSE(p->hasPhysicalUnblockItem(Type::nfc));
}

TEST_F(BlockedProfilesTest, StartSettingsAndStopButtonFollowTheStoredSettings) {
  auto timer = [](std::int64_t minutes, bool hide) {
    return foundation::encodeToData(StrategyTimerData{minutes, hide});
  };
  struct Case {
    const char* name;
    std::optional<foundation::Data> data;
    // The profile's stored "ask" switch, which is not the final answer: without any settings the
    // profile asks even when this is off.
    bool ask;
    bool shouldAsk;
    // Seconds since the session began, whereas the timer's duration is given in minutes.
    double elapsed;
    bool stopAvailable;
  };
  const std::vector<Case> cases = {
      {"no settings", std::nullopt, false, true, 0, true},
      {"settings, ask off", timer(30, true), false, false, 1799, false},
      {"hidden until the duration", timer(30, true), true, true, 1800, true},
      {"shown", timer(30, false), false, false, 0, true},
      {"pause settings", foundation::encodeToData(StrategyPauseTimerData{20}), false, false, 0,
       true},
      {"unreadable", foundation::Data{'{'}, false, false, 0, true},
  };
  // A hidden stop button returns at the full duration: 30 minutes are 1800 seconds, so 1799 is too
  // early and 1800 is enough. Unreadable settings count as present for asking but do not hide the
  // button.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = addProfile("P");
    p->setStrategyData(c.data);
    p->setAskForStartSettings(c.ask);
    EXPECT_EQ(p->shouldAskForStartSettings(), c.shouldAsk);
    EXPECT_EQ(p->isStopButtonAvailable(c.elapsed), c.stopAvailable);
  }
}

TEST_F(BlockedProfilesTest, HardModeNeedsAStrategyWithoutTimer) {
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {std::nullopt, true},
      {"ManualBlockingStrategy", true},
      {"NFCPauseTimerBlockingStrategy", true},
      {"NFCTimerBlockingStrategy", false},
      {"ShortcutTimerBlockingStrategy", false},
      {"NoSuchStrategy", true},
  };
  // An absent or unknown strategy supports hard mode, and so does the pause timer one although its
  // name contains "Timer", so the name alone cannot decide.
  for (const auto& [id, supports] : cases) {
    SCOPED_TRACE(id.value_or("absent"));
    auto p = addProfile("P");
    p->setBlockingStrategyId(id);
    EXPECT_EQ(p->supportsHardMode(), supports);
  }
}

TEST_F(BlockedProfilesTest, ScheduleIsOutOfSyncOnlyWithDaysAndNoRegisteredActivity) {
  bool registered = false;
  ModelHooks hooks;
  // The flag is captured by reference, so changing it later alters the hook's answer without
  // installing it again.
  hooks.hasActiveScheduleTimerActivity = [&](const BlockedProfiles&) { return registered; };
  ModelHooks::install(*container, hooks);
  auto p = addProfile("P");
  EXPECT_FALSE(p->isScheduleOutOfSync()) << "no schedule";
  BlockedProfileSchedule schedule;
  p->setSchedule(schedule);
  EXPECT_FALSE(p->isScheduleOutOfSync()) << "no days";
  schedule.days = {Weekday::monday};
  p->setSchedule(schedule);
  // Days are set and the hook reports no activity, the one combination that counts as out of sync.
  // Once the flag turns true the same profile is in sync.
  EXPECT_TRUE(p->isScheduleOutOfSync());
  registered = true;
  EXPECT_FALSE(p->isScheduleOutOfSync());
}

TEST_F(BlockedProfilesTest, SnapshotsLeaveOutLegacyAndLockFieldsAndKeepOtherEntries) {
  auto a = addProfile("A");
  a->setBlockingStrategyId(std::nullopt);
  a->setPhysicalUnblockNFCTagId("nfc");
  a->setPhysicalUnblockQRCodeId("qr");
  a->setEnableHardMode(true);
  auto b = addProfile("B");
  auto snapshot = a->snapshot();
  // An absent strategy stays absent in a snapshot, unlike in a duplicate, where the NFC strategy
  // takes its place.
  EXPECT_EQ(snapshot.blockingStrategyId, std::nullopt);
  // Both old identifiers were set on the profile above, so finding them empty shows that the
  // snapshot leaves them out.
  EXPECT_EQ(snapshot.physicalUnblockNFCTagId, std::nullopt);
  EXPECT_EQ(snapshot.physicalUnblockQRCodeId, std::nullopt);
  EXPECT_EQ(snapshot.allowMultipleBreaks, false);
  EXPECT_EQ(snapshot.enableEmergencyUnblock, true);

  BlockedProfiles::updateSnapshot(*a);
  BlockedProfiles::updateSnapshot(*b);
  EXPECT_EQ(SharedData::profileSnapshots().size(), 2u);
  // Entries are kept by profile id, so removing one must leave the other unchanged, as the full
  // comparison below confirms.
  BlockedProfiles::removeSnapshot(*a);
  auto left = SharedData::profileSnapshots();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.at(b->id().uuidString()), b->snapshot());
}

// A damaged store may hand back a name whose bytes are not UTF-8. Saving another profile
// rewrites every entry of the shared map, so that one name must not cost the save.
TEST_F(BlockedProfilesTest, ANameThatIsNotUtf8InTheStoreDoesNotCostTheSnapshotOfAnother) {
  auto damaged = addProfile("Damaged");
  auto healthy = addProfile("Healthy");
  context().save();
  // Written with SQL because the cast lets SQLite store the bytes as text without checking them.
  // The byte FF never occurs in valid UTF-8.
  container->database().exec(
      "UPDATE \"BlockedProfiles\" SET \"name\" = CAST(X'4461FF6D' AS TEXT) WHERE \"name\" = "
      "'Damaged'");
  // Opens the store again so that the names are read from the file; the first context still has
  // the profile objects it made in memory.
  auto reopened = openModelContainer();
  auto& fresh = reopened->mainContext();
  auto damagedAgain = BlockedProfiles::findProfile(damaged->id(), fresh);
  auto healthyAgain = BlockedProfiles::findProfile(healthy->id(), fresh);
  ASSERT_TRUE(damagedAgain && healthyAgain);
  // The bad byte reads as the replacement character, the rest of the name as it was.
  EXPECT_EQ(damagedAgain->name(), "Da\xEF\xBF\xBDm");

  // The repaired name goes into the shared map first, so the next update has to write that entry
  // again together with its own.
  BlockedProfiles::updateSnapshot(*damagedAgain);
  healthyAgain->setName("Healthy again");
  BlockedProfiles::updateSnapshot(*healthyAgain);
  auto stored = SharedData::profileSnapshots();
  ASSERT_EQ(stored.count(healthy->id().uuidString()), 1u);
  EXPECT_EQ(stored.at(healthy->id().uuidString()).name, "Healthy again");
  // Both entries must be there: the healthy one with its new name, and the damaged one neither
  // dropped nor changed any further.
  ASSERT_EQ(stored.count(damaged->id().uuidString()), 1u);
  EXPECT_EQ(stored.at(damaged->id().uuidString()).name, "Da\xEF\xBF\xBDm");
}

}  // namespace
}  // namespace murvi::testing
