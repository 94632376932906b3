// The profile draft: its values for a new and a loaded profile, the rules that follow its
// strategy, and its save into the store with the snapshot and the schedule.
#include "app/editor/blocked_profile_draft.h"

#include <gtest/gtest.h>

#include "core/enforcement/device_activity_center_util.h"
#include "core/model/profile_edit_authorization.h"
#include "core/model/profile_fields.h"
#include "core/model/shared_data.h"
#include "core/strategies/strategy_manager.h"
#include "platform/data/model_error.h"
#include "platform/screentime/device_activity_center.h"
#include "tests/core/model/changed_field_value.h"
#include "tests/core/model/model_store_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi::testing {
namespace {

using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::FamilyActivitySelection;
using Type = PhysicalUnblockItem::PhysicalUnblockType;

// Builds profile drafts, saves them into the fixture's model store and compares the stored profile
// with what the draft held. A draft starts either with no profile, for the new values, or from a
// stored one, whose contradictions it resolves in itself while the store stays as it was. Saving
// with a null target creates a profile and with a given one updates it, and the third argument
// carries the authorization for a locked profile. The tests also read what a save leaves outside
// the store: the shared snapshots and the registered schedule activities. They rely on the
// fixture's frozen clock for time stamps, and two of them make the database refuse writes for a
// while.
std::string text(const std::optional<foundation::Data>& data) {
  return data ? std::string(data->begin(), data->end()) : "<absent>";
}
// The reverse of text: the characters become the data one for one, with no terminating zero, so
// JSON and credentials compare byte by byte.
foundation::Data bytes(const std::string& s) { return foundation::Data(s.begin(), s.end()); }

// Two calls must give equal selections, because tests store one result and compare what comes back
// with a fresh one.
FamilyActivitySelection someApps() {
  FamilyActivitySelection s;
  s.applicationTokens.insert(ApplicationToken::forIdentifier("com.example.chatterbox"));
  s.categoryTokens.insert(ActivityCategoryToken::forIdentifier("games"));
  return s;
}

std::shared_ptr<BlockingStrategy> strategy(const std::string& id) {
  return StrategyManager::getStrategyFromId(id);
}

// Adds helpers over the fixture's store: a ready profile, a count of what is stored, and a switch
// that makes the database refuse writes.
class BlockedProfileDraftTest : public ModelStoreTest {
 protected:
  // The edit runs after askForStartSettings is set, so a test can still turn it off. Every profile
  // made here is named "Deep Work", which tests use to tell the stored name from an edited one.
  BlockedProfiles::Ptr stored(const std::function<void(BlockedProfiles::Parameters&)>& edit = {}) {
    return test::addProfile(context(), "Deep Work", [&](auto& in) {
      in.askForStartSettings = true;
      if (edit) edit(in);
    });
  }
  std::size_t profileCount() { return BlockedProfiles::fetchProfiles(context()).size(); }
  // The argument is the SQL verb, INSERT or UPDATE, and is pasted into the trigger as it stands.
  // RAISE(ABORT) undoes the statement, so the row is not written. The trigger has one fixed name,
  // so allowWrites has to drop it before another can be made.
  void failWrites(const char* when) {
    container->database().exec(
        std::string("CREATE TRIGGER fail BEFORE ") + when +
        " ON \"BlockedProfiles\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }
  // Needs a preceding failWrites: without IF EXISTS, dropping a missing trigger is itself an
  // error.
  void allowWrites() { container->database().exec("DROP TRIGGER fail"); }
};

TEST_F(BlockedProfileDraftTest, ANewDraftHoldsTheNewProfileValues) {
  BlockedProfileDraft d;
  EXPECT_EQ(d.name.get(), "");
  EXPECT_TRUE(d.enableSafariBlocking.get());
  EXPECT_TRUE(d.enableEmergencyUnblock.get());
  EXPECT_EQ(d.breakTimeInMinutes.get(), 15);
  EXPECT_FALSE(d.enableReminder.get());
  EXPECT_EQ(d.reminderTimeInMinutes.get(), 15);
  EXPECT_EQ(d.hardModeDurationInMinutes.get(), 30);
  // No days means no active schedule, even though the hours below are already filled in for the
  // picker.
  EXPECT_TRUE(d.schedule->days.empty());
  EXPECT_EQ(std::tie(d.schedule->startHour, d.schedule->startMinute, d.schedule->endHour,
                     d.schedule->endMinute),
            std::make_tuple(9, 0, 17, 0));
  // The stamp is the fixture's frozen time, so a new draft takes it from the clock.
  EXPECT_EQ(d.schedule->updatedAt, at(10));
  EXPECT_EQ(d.selectedActivity.get(), FamilyActivitySelection{});
  EXPECT_TRUE(d.domains->empty());
  EXPECT_TRUE(d.physicalUnblockItems->empty());
  ASSERT_TRUE(d.selectedStrategy());
  EXPECT_EQ(d.selectedStrategy()->getIdentifier(), "NFCBlockingStrategy");
  EXPECT_EQ(d.strategyData.get(), std::nullopt);
  EXPECT_TRUE(d.askForStartSettings.get());
}

TEST_F(BlockedProfileDraftTest, LoadingReadsTheReminderInWholeMinutesAndTheStrategyByIdentifier) {
  struct Case {
    std::optional<std::uint32_t> seconds;
    bool on;
    std::int64_t minutes;
  };
  // Seconds are divided by 60 and the rest is dropped: 90 gives 1, and 59 gives 0 with the
  // reminder still on. Presence alone decides the switch, and without a value the minutes fall
  // back to the 15 of a new draft.
  for (auto c : {Case{90, true, 1}, Case{59, true, 0}, Case{std::nullopt, false, 15}}) {
    BlockedProfileDraft d(stored([&](auto& in) { in.reminderTimeInSeconds = c.seconds; }).get());
    EXPECT_EQ(d.enableReminder.get(), c.on);
    EXPECT_EQ(d.reminderTimeInMinutes.get(), c.minutes);
  }
  // An identifier that is unknown or absent must still open with a usable strategy, the same one a
  // new draft has.
  const std::pair<std::optional<std::string>, std::string> strategies[] = {
      {"QRTimerBlockingStrategy", "QRTimerBlockingStrategy"},
      {"NoSuchStrategy", "NFCBlockingStrategy"},
      {std::nullopt, "NFCBlockingStrategy"},
  };
  for (const auto& [id, expected] : strategies) {
    auto profile = stored();
    // Set directly on the stored profile, so the draft has to cope with exactly this identifier,
    // the unknown and the absent one included.
    profile->setBlockingStrategyId(id);
    BlockedProfileDraft d(profile.get());
    EXPECT_EQ(d.selectedStrategy()->getIdentifier(), expected);
  }
}

TEST_F(BlockedProfileDraftTest, LoadingAMacSyncedProfileTurnsAllowOnlyDomainsAndTheAdultFilterOff) {
  auto profile = stored([](auto& in) { in.enableMacSync = true; });
  // The companion rule of creation would clear them; stored data from elsewhere may not.
  profile->setEnableAllowModeDomains(true);
  profile->setEnableAdultContentBlocking(true);
  BlockedProfileDraft d(profile.get());
  EXPECT_TRUE(d.enableMacSync.get());
  EXPECT_FALSE(d.enableAllowModeDomain.get());
  EXPECT_FALSE(d.enableAdultContentBlocking.get());
}

// The strategy of the first profile supports neither allow mode nor breaks, so the draft opens
// with those switches off. Dropping allow mode reverses the meaning of the selection, which is why
// the selection has to go with it.
TEST_F(BlockedProfileDraftTest, ContradictingSwitchesOpenOffAndAnAllowOnlySelectionOpensEmpty) {
  auto profile = stored([](auto& in) {
    in.blockingStrategyId = "NFCSoftUnblockBlockingStrategy";
    in.enableAllowMode = true;
    in.enableBreaks = true;
    in.allowMultipleBreaks = true;
    in.selectedActivity = someApps();
    in.strategyData = bytes(R"({"accessDurationInMinutes":5,"maximumUnblockCount":1})");
    in.askForStartSettings = false;
  });
  BlockedProfileDraft d(profile.get());
  EXPECT_FALSE(d.enableAllowMode.get());
  EXPECT_FALSE(d.enableBreaks.get());
  EXPECT_FALSE(d.allowMultipleBreaks.get());
  EXPECT_EQ(d.selectedActivity.get(), FamilyActivitySelection{})
      << "the apps picked to stay open must not become the apps blocked";
  // Start settings do not contradict the strategy, so their bytes come through unchanged and the
  // choice not to be asked stays.
  EXPECT_EQ(text(d.strategyData.get()), R"({"accessDurationInMinutes":5,"maximumUnblockCount":1})");
  EXPECT_FALSE(d.askForStartSettings.get());
  EXPECT_TRUE(profile->enableAllowMode()) << "the store is unchanged until a save";
  EXPECT_EQ(profile->selectedActivity(), someApps());

  // Saved as opened, the profile blocks nothing it was meant to allow.
  d.save(profile, context(), nullptr);
  EXPECT_FALSE(profile->enableAllowMode());
  EXPECT_EQ(profile->selectedActivity(), FamilyActivitySelection{});

  // The same rule for hard mode, which this timer strategy does not support.
  auto timed = stored([](auto& in) {
    in.blockingStrategyId = "NFCTimerBlockingStrategy";
    in.enableHardMode = true;
  });
  EXPECT_FALSE(BlockedProfileDraft(timed.get()).enableHardMode.get());

  auto allowed = stored([](auto& in) {
    in.blockingStrategyId = "ManualBlockingStrategy";
    in.enableAllowMode = true;
    in.selectedActivity = someApps();
  });
  EXPECT_EQ(BlockedProfileDraft(allowed.get()).selectedActivity.get(), someApps())
      << "a strategy with allow mode keeps the selection";
}

TEST_F(BlockedProfileDraftTest,
       AStrategyChangeKeepsStartSettingsOnlyBetweenStrategiesOfTheSameKind) {
  struct Case {
    const char* from;
    const char* to;
    bool keeps;
  };
  // What counts is the kind of start settings, not the way of unlocking: a timer stays a timer
  // from NFC to QR, while a pause timer is another kind. Manual to itself also resets, so being
  // the same strategy is not enough to keep them.
  const Case cases[] = {
      {"NFCTimerBlockingStrategy", "QRTimerBlockingStrategy", true},
      {"NFCTimerBlockingStrategy", "NFCPauseTimerBlockingStrategy", false},
      {"NFCPauseTimerBlockingStrategy", "QRPauseTimerBlockingStrategy", true},
      {"NFCSoftUnblockBlockingStrategy", "QRSoftUnblockBlockingStrategy", true},
      {"NFCBlockingStrategy", "ManualBlockingStrategy", false},
      {"ManualBlockingStrategy", "ManualBlockingStrategy", false},
      {"QRTimerBlockingStrategy", "QRCodeBlockingStrategy", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    BlockedProfileDraft d;
    d.setSelectedStrategy(strategy(c.from));
    // The content does not matter here, only whether the data is still present after the change.
    d.strategyData = bytes("{}");
    d.askForStartSettings = false;
    d.setSelectedStrategy(strategy(c.to));
    EXPECT_EQ(d.strategyData->has_value(), c.keeps);
    // Dropping the settings also turns asking back on, because the new strategy would otherwise
    // start with no settings and no question.
    EXPECT_EQ(d.askForStartSettings.get(), !c.keeps);
  }
}

TEST_F(BlockedProfileDraftTest, AStrategyChangeClearsWhatTheNewStrategyCannotDo) {
  BlockedProfileDraft d;
  // Switched on before the strategy is chosen, so it is the change itself that has to clear it.
  d.enableHardMode = true;
  d.setSelectedStrategy(strategy("ShortcutTimerBlockingStrategy"));
  EXPECT_FALSE(d.enableHardMode.get());
  EXPECT_FALSE(d.supportsHardMode());

  d.enableBreaks = true;
  d.allowMultipleBreaks = true;
  d.selectedActivity = someApps();
  d.setSelectedStrategy(strategy("QRSoftUnblockBlockingStrategy"));
  EXPECT_FALSE(d.enableBreaks.get());
  EXPECT_FALSE(d.allowMultipleBreaks.get());
  EXPECT_EQ(d.selectedActivity.get(), someApps()) << "allow mode was off: the selection stays";

  // Goes through a strategy with allow mode first, so that the switch is valid before the next
  // change takes it away.
  d.setSelectedStrategy(strategy("ManualBlockingStrategy"));
  d.enableAllowMode = true;
  // The same apps as above now mean the ones left open, so this time the change must empty the
  // selection.
  d.selectedActivity = someApps();
  d.setSelectedStrategy(strategy("NFCSoftUnblockBlockingStrategy"));
  EXPECT_FALSE(d.enableAllowMode.get());
  EXPECT_EQ(d.selectedActivity.get(), FamilyActivitySelection{});

  // With no strategy chosen there is nothing to restrict, so all three features count as
  // supported.
  d.setSelectedStrategy(nullptr);
  EXPECT_TRUE(d.supportsBreaks() && d.supportsHardMode() && d.supportsAllowMode());
}

TEST_F(BlockedProfileDraftTest, DefaultStartSettingsAreFilledOnlyWhenTheUserChoseNotToBeAsked) {
  BlockedProfileDraft d;
  d.setSelectedStrategy(strategy("QRTimerBlockingStrategy"));
  // Asking is still on, so this call must leave the data absent; only the second call, after the
  // switch is turned off, may fill it.
  d.fillDefaultStrategyData();
  EXPECT_EQ(d.strategyData.get(), std::nullopt);
  d.askForStartSettings = false;
  d.fillDefaultStrategyData();
  EXPECT_EQ(text(d.strategyData.get()), R"({"durationInMinutes":60,"hideStopButton":false})");
}

TEST_F(BlockedProfileDraftTest, SavingANewDraftStoresTheNewProfileDefaults) {
  // Gives the new profile something to follow: the highest stored order is 4, so it must get 5.
  stored([](auto& in) { in.order = 4; });
  BlockedProfileDraft d;
  d.name = "Reading";
  auto profile = d.save(nullptr, context(), nullptr);
  ASSERT_EQ(profileCount(), 2u);
  EXPECT_EQ(profile->order(), 5);
  EXPECT_EQ(profile->blockingStrategyId(), "NFCBlockingStrategy");
  EXPECT_TRUE(profile->enableSafariBlocking());
  EXPECT_TRUE(profile->enableEmergencyUnblock());
  EXPECT_FALSE(profile->enableBreaks());
  EXPECT_EQ(profile->breakTimeInMinutes(), 15);
  EXPECT_FALSE(profile->enableHardMode());
  EXPECT_EQ(profile->hardModeDurationInMinutes(), 30);
  EXPECT_EQ(profile->reminderTimeInSeconds(), std::nullopt);
  // An empty list of unlock items is stored as absent, whereas the empty domain list below is
  // stored as an empty list.
  EXPECT_EQ(profile->physicalUnblockItems(), std::nullopt);
  EXPECT_EQ(profile->domains(), std::vector<std::string>{});
  EXPECT_EQ(profile->customReminderMessage(), "");
  ASSERT_TRUE(profile->schedule());
  EXPECT_TRUE(profile->schedule()->days.empty());
  // The schedule is stored, but with no days nothing is registered with the system.
  EXPECT_TRUE(platform::screentime::DeviceActivityCenter().activities().empty());
  EXPECT_EQ(SharedData::profileSnapshots().count(profile->id().uuidString()), 1u);
}

TEST_F(BlockedProfileDraftTest, SavingWritesTheEffectiveSwitchesAndNormalisedItems) {
  BlockedProfileDraft d;
  d.setSelectedStrategy(strategy("NFCSoftUnblockBlockingStrategy"));
  d.enableBreaks = true;  // as if set after the strategy: the save still drops it
  d.allowMultipleBreaks = true;
  // Unlike breaks, hard mode is supported by this strategy, so it must survive the save.
  d.enableHardMode = true;
  // Mac sync excludes the two domain switches that follow, so the save writes both of them as off.
  d.enableMacSync = true;
  d.enableAllowModeDomain = true;
  d.enableAdultContentBlocking = true;
  d.enableReminder = true;
  d.reminderTimeInMinutes = 20;
  // A blank name becomes the default for its type, and codes are trimmed. The QR address also gets
  // a lower-case scheme and host and loses its trailing slash. The third item has a name but a
  // blank code, so it is dropped and two of the three remain.
  d.physicalUnblockItems = {{foundation::UUID(), "  ", Type::nfc, " 04A1 "},
                            {foundation::UUID(), "", Type::qrCode, "HTTPS://Murvi.Example/"},
                            {foundation::UUID(), "Desk", Type::qrCode, "   "}};
  // With asking off and no settings present, the save has to supply the defaults of the strategy.
  d.askForStartSettings = false;
  auto profile = d.save(nullptr, context(), nullptr);
  EXPECT_FALSE(profile->enableBreaks());
  EXPECT_FALSE(profile->allowMultipleBreaks());
  EXPECT_TRUE(profile->enableHardMode());
  EXPECT_FALSE(profile->enableAllowModeDomains());
  EXPECT_FALSE(profile->enableAdultContentBlocking());
  // 20 minutes times 60.
  EXPECT_EQ(profile->reminderTimeInSeconds(), 1200u);
  auto items = profile->physicalUnblockItems().value_or(std::vector<PhysicalUnblockItem>{});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::tie(items[0].name, items[0].codeValue),
            std::make_tuple(std::string("NFC Tag"), std::string("04A1")));
  EXPECT_EQ(std::tie(items[1].name, items[1].codeValue),
            std::make_tuple(std::string("QR Code"), std::string("https://murvi.example")));
  EXPECT_EQ(text(profile->strategyData()),
            R"({"accessDurationInMinutes":15,"maximumUnblockCount":3})");
  // The filled defaults also go back into the draft, so the open form and the store agree after a
  // save.
  EXPECT_EQ(text(d.strategyData.get()), text(profile->strategyData()));

  d.setSelectedStrategy(strategy("NFCTimerBlockingStrategy"));
  // Set again after the strategy change, so that it is the save and not the change that must drop
  // it.
  d.enableHardMode = true;
  d.enableReminder = false;
  d.reminderTimeInMinutes = 30;
  // The only item has a blank code; once it is dropped the list is stored as absent, not as empty.
  d.physicalUnblockItems = {{foundation::UUID(), "x", Type::nfc, " "}};
  d.save(profile, context(), nullptr);
  EXPECT_FALSE(profile->enableHardMode());
  EXPECT_EQ(profile->reminderTimeInSeconds(), std::nullopt);
  EXPECT_EQ(profile->physicalUnblockItems(), std::nullopt);
  // The 30 minutes were not stored because the reminder was off, so a reopened draft shows 15
  // again.
  BlockedProfileDraft reopened(profile.get());
  EXPECT_FALSE(reopened.enableReminder.get());
  EXPECT_EQ(reopened.reminderTimeInMinutes.get(), 15);
}

TEST_F(BlockedProfileDraftTest, AnUpdateKeepsIdentityOrderCredentialAndStampsTheSchedule) {
  auto profile = stored([](auto& in) { in.order = 3; });
  profile->setEditLockCredential(bytes("cred"));
  context().save();
  auto id = profile->id();
  auto created = profile->createdAt();
  // Carries the profile's id and the same credential that was stored on it; without it the save of
  // a locked profile throws.
  ProfileEditAuthorization authorization(id, bytes("cred"));
  // Moves the clock before the save, so the new stamps can be told from the creation time.
  foundation::Clock::set(at(11));
  BlockedProfileDraft d(profile.get());
  d.name = "Renamed";
  d.customReminderMessage = "";
  d.save(profile, context(), &authorization);
  EXPECT_EQ(profile->id(), id);
  EXPECT_EQ(profile->createdAt(), created);
  EXPECT_EQ(profile->updatedAt(), at(11));
  EXPECT_EQ(profile->order(), 3);
  EXPECT_EQ(profile->editLockCredential(), bytes("cred"));
  // The schedule is stamped on a save even though its days and hours were not touched.
  EXPECT_EQ(profile->schedule()->updatedAt, at(11));
  EXPECT_EQ(profile->name(), "Renamed");
  EXPECT_EQ(SharedData::profileSnapshots().at(id.uuidString()).name, "Renamed");
}

TEST_F(BlockedProfileDraftTest, RefusedSavesChangeNothing) {
  auto locked = stored();
  locked->setEditLockCredential(bytes("cred"));
  context().save();
  struct Case {
    const char* what;
    std::function<void(BlockedProfileDraft&)> edit;
    bool locked;
  };
  // The reminder is stored as 32-bit seconds, at most 4,294,967,295. 71,582,789 minutes would be
  // 4,294,967,340 seconds and is refused; one minute less makes 4,294,967,280 and fits, as the
  // last lines check.
  const Case cases[] = {
      {"locked without authorization", [](auto&) {}, true},
      {"negative reminder", [](auto& d) { d.reminderTimeInMinutes = -1; }, false},
      {"reminder past the 32-bit seconds", [](auto& d) { d.reminderTimeInMinutes = 71'582'789; },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BlockedProfileDraft d;
    // A timer strategy with asking off would have its defaults filled in by a save that goes
    // through.
    d.setSelectedStrategy(strategy("NFCTimerBlockingStrategy"));
    d.askForStartSettings = false;
    d.enableReminder = true;
    c.edit(d);
    auto stamp = d.schedule->updatedAt;
    foundation::Clock::set(at(12));
    if (c.locked) {
      EXPECT_THROW(d.save(locked, context(), nullptr), ProfileLockError);
    } else {
      try {
        d.save(nullptr, context(), nullptr);
        ADD_FAILURE() << "saved";
      } catch (const ProfileDraftError& e) {
        EXPECT_STREQ(e.what(), "Choose a reminder time between 0 and 71,582,788 minutes.");
      }
    }
    // Still absent, so the refusal comes before the defaults are filled and the draft stays as the
    // user left it.
    EXPECT_EQ(d.strategyData.get(), std::nullopt);
    EXPECT_EQ(d.schedule->updatedAt, stamp);
    // The one profile is the locked one made at the start: a refused create adds none and leaves
    // nothing pending in the context.
    EXPECT_EQ(profileCount(), 1u);
    EXPECT_FALSE(context().hasChanges());
  }
  BlockedProfileDraft largest;
  largest.enableReminder = true;
  largest.reminderTimeInMinutes = 71'582'788;
  EXPECT_EQ(largest.save(nullptr, context(), nullptr)->reminderTimeInSeconds(), 4'294'967'280u);
}

TEST_F(BlockedProfileDraftTest, AFailedSaveLeavesTheSnapshotOnWhatIsStored) {
  auto profile = stored();
  // Puts a snapshot with the stored name in place, to be compared after the failed save.
  BlockedProfiles::updateSnapshot(*profile);
  BlockedProfileDraft d(profile.get());
  d.name = "Unsaved";
  failWrites("UPDATE");
  // The store must be written before the snapshot; the other way round, the snapshot would already
  // show the unsaved name.
  EXPECT_THROW(d.save(profile, context(), nullptr), platform::data::ModelError);
  EXPECT_EQ(SharedData::profileSnapshots().at(profile->id().uuidString()).name, "Deep Work");
  allowWrites();
  // The same draft and profile can be saved again once writes succeed, with no reload in between.
  d.save(profile, context(), nullptr);
  EXPECT_EQ(SharedData::profileSnapshots().at(profile->id().uuidString()).name, "Unsaved");
}

TEST_F(BlockedProfileDraftTest, ARetriedCreateStoresExactlyOneProfile) {
  BlockedProfileDraft d;
  d.name = "Retry";
  failWrites("INSERT");
  EXPECT_THROW(d.save(nullptr, context(), nullptr), platform::data::ModelError);
  EXPECT_TRUE(SharedData::profileSnapshots().empty());
  allowWrites();
  auto profile = d.save(nullptr, context(), nullptr);
  auto all = BlockedProfiles::fetchProfiles(context());
  // The profile of the failed attempt must not stay in the context, or the second save would store
  // it as well.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], profile);
  // The first place in an empty store, so the failed attempt has not used up an order.
  EXPECT_EQ(profile->order(), 0);
  EXPECT_EQ(SharedData::profileSnapshots().size(), 1u);
}

TEST_F(BlockedProfileDraftTest, AScheduleTheSystemRefusesIsReportedAfterTheProfileIsSaved) {
  BlockedProfileDraft d;
  d.name = "Mornings";
  d.schedule.modify([](auto& s) {
    s.days = {Weekday::monday};
    s.startHour = 9;
    s.endHour = 9;
    s.endMinute = 10;  // shorter than the system allows
  });
  // Returns normally although the schedule is refused: that failure is kept in the draft, and only
  // a failure to store the profile throws.
  auto profile = d.save(nullptr, context(), nullptr);
  EXPECT_EQ(profileCount(), 1u);
  ASSERT_TRUE(d.scheduleRegistrationError.get());
  EXPECT_NE(d.scheduleRegistrationError->value().find(
                "The profile was saved, but its schedule could not be set"),
            std::string::npos);

  // Only the hour changes, so the end is now 17:10. The next save registers the schedule and
  // clears the earlier error.
  d.schedule.modify([](auto& s) { s.endHour = 17; });
  d.save(profile, context(), nullptr);
  EXPECT_EQ(d.scheduleRegistrationError.get(), std::nullopt);
  EXPECT_EQ(platform::screentime::DeviceActivityCenter().activities(),
            std::vector{DeviceActivityCenterUtil::scheduleActivityName(profile->id())});
}

// Walks the table of inputs instead of naming each one, so a field added to the table is checked
// here too.
TEST_F(BlockedProfileDraftTest, EveryInputGoesThroughTheDraftIntoANewAndAnExistingProfile) {
  profile_fields::forEachInput([&](auto field) {
    // A new profile goes last and a saved one keeps its place, whatever the draft was read from.
    if (std::string_view(field.key) == "order") return;
    SCOPED_TRACE(field.key);
    // Built from the field's own default, so it has the right type for whichever field is visited.
    const auto value = test::changedValue(BlockedProfiles::defaults().*field.parameter);
    auto source = stored([&](auto& in) {
      // Comes before the visited field is set, so when that field is enableBreaks itself, its own
      // value wins.
      in.enableBreaks = true;  // multiple breaks are kept only with breaks on
      in.*field.parameter = value;
    });
    auto created = BlockedProfileDraft(source.get()).save(nullptr, context(), nullptr);
    EXPECT_EQ((created.get()->*field.get)(), value);
    // This profile was made without the value, so it can only have come through the draft.
    auto existing = stored();
    BlockedProfileDraft(source.get()).save(existing, context(), nullptr);
    EXPECT_EQ((existing.get()->*field.get)(), value);
  });
}

}  // namespace
}  // namespace murvi::testing
