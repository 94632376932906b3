// The intents' queries and the cases the host cannot reach (an entity whose profile was deleted
// after the system resolved it, the stored settings after a timed start, the phrases after a
// save), in this process on a fresh device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/intents/active_session_info_entity.h"
#include "app/intents/blocked_profile_entity.h"
#include "app/intents/intent_dispatcher.h"
#include "app/intents/start_profile_intent.h"
#include "app/intents/stop_profile_intent.h"
#include "core/enforcement/device_activity_center_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/model_schema.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "core/strategies/murvi_control_error.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/intents/intent_outcome.h"
#include "platform/intents/intent_result.h"
#include "platform/screentime/device_activity_center.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
using foundation::Date;
using foundation::Json;

// Dates here count seconds from 2001-01-01 00:00 UTC: 8771 days of 86400 seconds make 757814400,
// and 9 hours add 32400. The fixture starts its clock at this value, and expected times are
// written as offsets from it, so kNow + 600 is 09:10.
constexpr double kNow = 757846800;  // Monday 2025-01-06 09:00 UTC

class IntentsInProcessTest : public DeviceFixture {
 protected:
  // Base classes are constructed before members, so DeviceFixture has set up its device before
  // this opens the store, although the constructor is written further down. The dispatcher is
  // built on this container, so it has to be declared after it; members are destroyed in reverse
  // order, so the dispatcher goes first.
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  IntentDispatcher dispatcher{*container};

  IntentsInProcessTest() : DeviceFixture(Date(kNow), "UTC") {}
  // A destructor body runs before the members are destroyed, so the shared manager lets go of its
  // session, and the main run loop is reset, while the container and dispatcher still exist. Both
  // are reached through static accessors, so state left in them would carry over into the next
  // test in this process.
  ~IntentsInProcessTest() override {
    // The controller outlives this device; it must not keep its sessions.
    auto& manager = StrategyManager::shared();
    manager.activeSession = nullptr;
    manager.errorMessage = std::nullopt;
    manager.timer = std::nullopt;
    foundation::RunLoop::main().reset();
  }

  platform::data::ModelContext& context() { return container->mainContext(); }

  // Settings are stored as the raw bytes of the text without being parsed, which is what lets a
  // test store "not json". With std::nullopt the field is left untouched, giving a profile without
  // settings. Tests expect a profile added here to show up in queries and phrases without a save
  // of their own.
  BlockedProfiles::Ptr addProfile(const std::string& name, std::int64_t order = 0,
                                  const std::string& strategy = "ManualBlockingStrategy",
                                  std::optional<std::string> strategyData = std::nullopt) {
    return test::addProfile(context(), name, [&](auto& in) {
      in.order = order;
      in.blockingStrategyId = strategy;
      if (strategyData) in.strategyData = foundation::dataFromString(*strategyData);
    });
  }

  // The dispatcher is asked afresh on each call, so two calls around a change show whether the
  // phrases were refreshed. Index 0 must stay the start shortcut; at() throws, and so fails the
  // test, if the entry or its phrases are gone.
  std::vector<std::string> startPhrases() const {
    return dispatcher.shortcuts().shortcuts.at(0).at("phrases").get<std::vector<std::string>>();
  }
};

// The order of the entities is kept, so comparing the result checks sorting as well as content.
std::vector<std::string> names(const std::vector<BlockedProfileEntity>& entities) {
  std::vector<std::string> out;
  for (const auto& e : entities) out.push_back(e.name);
  return out;
}

TEST_F(IntentsInProcessTest, TheControlsIntentsArePerformedHereAsLiveActivityIntents) {
  // The controls hand these to the system, which performs them in this process without
  // bringing it forward.
  for (const char* name : {"BreakControlIntent", "ProfileControlIntent"}) {
    SCOPED_TRACE(name);
    auto described = dispatcher.runtime().description(name);
    // The lines below dereference the description, so an unregistered name has to end the test
    // here.
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->isLiveActivityIntent);
    EXPECT_FALSE(described->isDiscoverable);
    EXPECT_FALSE(described->openAppWhenRun);
  }
}

TEST_F(IntentsInProcessTest, ProfileQueryFindsByIdentifierAndSuggestsEveryProfileByName) {
  auto reading = addProfile("Reading", 0);
  addProfile("Deep Work", 1);
  // The lowercase, accented name tells sorting rules apart: by bytes "café" would come after
  // "Zen", because 'c' is greater than 'Z', yet it is expected first. The order values run Reading
  // 0, Deep Work 1, café 2, Zen 3, so sorting by them would fail as well.
  addProfile("café", 2);
  addProfile("Zen", 3);
  auto gone = addProfile("Gone", 4);
  context().deleteModel(gone);
  context().save();

  BlockedProfilesQuery query;
  // The deleted identifier comes first, so the query has to skip it and still return the one after
  // it.
  EXPECT_EQ(query.entitiesFor({gone->id(), reading->id()}),
            (std::vector<BlockedProfileEntity>{{reading->id(), "Reading"}}))
      << "a deleted profile's identifier is simply absent";
  EXPECT_EQ(names(query.suggestedEntities()),
            (std::vector<std::string>{"café", "Deep Work", "Reading", "Zen"}))
      << "by name, not by the home screen's order";
  // The padding, the capitals and the missing accent must all be ignored for this to match "café".
  EXPECT_EQ(names(query.entitiesMatching(" CAFE ")), std::vector<std::string>{"café"});
}

TEST_F(IntentsInProcessTest, SessionEntityEndsAtTheRealEndOrTheExpectedOneOrNever) {
  auto manual = addProfile("Deep Work");
  auto timed = addProfile("Timed", 1, "NFCTimerBlockingStrategy",
                          R"({"durationInMinutes":45,"hideStopButton":false})");
  auto ended = BlockedProfileSession::create("tag", manual, false);
  // Ending this session leaves `running` as the open one for the same profile, so the two differ
  // only in having an end time.
  ended->setEndTime(Date(kNow + 600));
  auto running = BlockedProfileSession::create("tag", manual, false);
  // No intent starts this session and no timer is set for it, so its expected end has to come from
  // the start time and the profile's stored 45 minutes: kNow + 2700, which is 09:45.
  auto timer = BlockedProfileSession::create("tag", timed, false);
  context().save();

  ActiveSessionInfoQuery query;
  auto entities = query.entitiesFor({ended->id(), running->id(), timer->id(), "unknown"});
  ASSERT_EQ(entities.size(), 3u);
  // Entities are matched by identifier, not by position, so the query is free to return them in
  // any order. The size check above guarantees that the unknown identifier was dropped.
  for (const auto& entity : entities) {
    EXPECT_EQ(entity.startedAt, Date(kNow));
    if (entity.id == ended->id()) {
      EXPECT_EQ(entity.endsAt, Date(kNow + 600));
    } else if (entity.id == running->id()) {
      EXPECT_EQ(entity.endsAt, std::nullopt);
    } else {
      EXPECT_EQ(entity.endsAt, Date(kNow + 45 * 60));
    }
  }
  // Each property Shortcuts offers by its title is a value of the entity's JSON form.
  Json j;
  // The ended session is the one to convert because it has a value for each property; a session
  // without an end has nothing to give for the end time.
  to_json(j, *std::find_if(entities.begin(), entities.end(),
                           [&](const auto& e) { return e.id == ended->id(); }));
  std::vector<std::string> titles;
  for (const auto& property : ActiveSessionInfoEntity::properties()) {
    titles.push_back(property.title);
    EXPECT_TRUE(j.contains(property.key)) << property.key;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Profile Name", "Started At", "Ends At"}));
  EXPECT_EQ(j["profileName"], "Deep Work");

  to_json(j, BlockedProfileEntity::from(*manual));
  ASSERT_EQ(BlockedProfileEntity::properties().size(), 1u);
  EXPECT_EQ(BlockedProfileEntity::properties()[0].title, "Name");
  EXPECT_EQ(j[BlockedProfileEntity::properties()[0].key], "Deep Work");
}

TEST_F(IntentsInProcessTest, StartAndStopOfAProfileDeletedAfterItsEntityWasResolvedFail) {
  auto profile = addProfile("Deep Work");
  // The entity is taken while the profile still exists and stays usable after the deletion, as one
  // the system had resolved earlier would.
  const auto entity = BlockedProfileEntity::from(*profile);
  context().deleteModel(profile);
  context().save();

  StartProfileIntent start;
  // Setting the entity directly skips the lookup that turns text into a profile. That lookup would
  // already refuse a deleted profile, and perform() would not be reached.
  start.profile.set(entity);
  StopProfileIntent stop;
  stop.profile.set(entity);
  for (platform::intents::AppIntent* intent : {static_cast<platform::intents::AppIntent*>(&start),
                                               static_cast<platform::intents::AppIntent*>(&stop)}) {
    try {
      intent->perform();
      // ADD_FAILURE records the failure without leaving the loop, so the stop intent is still
      // tried when the start wrongly succeeds. An exception of another type is not caught here and
      // fails the test.
      ADD_FAILURE() << "no failure reported";
    } catch (const MurviControlError& e) {
      EXPECT_EQ(e.errorCase(), MurviControlError::Case::actionFailed);
      EXPECT_STREQ(e.what(), "Failed to find a profile stored locally that matches the tag");
    }
  }
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), nullptr);
}

// `stored` is the settings text before the start, or std::nullopt for none. `expected` is the
// complete JSON afterwards, so a lost key and an extra key both fail.
struct KeptSettingsCase {
  std::string name;
  std::string strategy;
  std::optional<std::string> stored;
  Json expected;
};

class TimedStartTest : public IntentsInProcessTest,
                       public ::testing::WithParamInterface<KeptSettingsCase> {};

TEST_P(TimedStartTest, StoresTheLengthWithTheStopButtonShownAndKeepsTheOtherSettings) {
  const auto& c = GetParam();
  auto profile = addProfile("Deep Work", 0, c.strategy, c.stored);
  auto outcome = dispatcher.runtime().perform(
      "StartProfileIntent", {{"profile", profile->id().uuidString()}, {"durationInMinutes", "30"}});
  EXPECT_EQ(outcome.error, std::nullopt);

  // A second container reads what was saved to the store, not the objects the dispatcher's context
  // holds in memory.
  auto reader = openModelContainer();
  auto stored = BlockedProfiles::findProfile(profile->id(), reader->mainContext());
  ASSERT_TRUE(stored && stored->strategyData());
  const auto data = *stored->strategyData();
  EXPECT_EQ(Json::parse(data.begin(), data.end()), c.expected);
  // The timer does not turn the profile into one with a timer strategy: the identifier stays what
  // it was, so later starts still use the profile's own strategy.
  EXPECT_EQ(stored->blockingStrategyId(), c.strategy);

  EXPECT_NE(BlockedProfileSession::mostRecentActiveSession(context()), nullptr);
  auto monitored = platform::screentime::DeviceActivityCenter().activities();
  EXPECT_NE(std::find(monitored.begin(), monitored.end(),
                      DeviceActivityCenterUtil::strategyTimerActivityName(profile->id())),
            monitored.end())
      << "the session runs with its timer";
  // What the profile's own strategy reads is still there.
  if (c.strategy == "NFCPauseTimerBlockingStrategy") {
    // Decoding must tolerate the duration and stop button keys that now sit beside the pause
    // length.
    EXPECT_EQ(foundation::decodeFromData<StrategyPauseTimerData>(data)->pauseDurationInMinutes, 10);
  }
  if (c.strategy == "QRSoftUnblockBlockingStrategy") {
    EXPECT_EQ(foundation::decodeFromData<SoftUnblockStrategyData>(data),
              (SoftUnblockStrategyData{5, 2, 4}));
  }
}

// The last argument turns each case's name into a test name, so names must be unique and made of
// letters, digits or underscores. A braced list of pairs that start with a string becomes a JSON
// object. Settings are merged key by key: 60 minutes with a hidden button becomes 30 with it
// shown, a pause length of 10 survives, and unreadable text is replaced entirely.
INSTANTIATE_TEST_SUITE_P(
    Settings, TimedStartTest,
    ::testing::Values(KeptSettingsCase{"NoSettings",
                                       "ManualBlockingStrategy",
                                       std::nullopt,
                                       {{"durationInMinutes", 30}, {"hideStopButton", false}}},
                      KeptSettingsCase{"HiddenStopButtonIsShownAgain",
                                       "NFCTimerBlockingStrategy",
                                       R"({"durationInMinutes":60,"hideStopButton":true})",
                                       {{"durationInMinutes", 30}, {"hideStopButton", false}}},
                      KeptSettingsCase{"PauseKeepsItsLength",
                                       "NFCPauseTimerBlockingStrategy",
                                       R"({"pauseDurationInMinutes":10})",
                                       {{"durationInMinutes", 30},
                                        {"hideStopButton", false},
                                        {"pauseDurationInMinutes", 10}}},
                      KeptSettingsCase{"TemporaryAccessKeepsItsAllowance",
                                       "QRSoftUnblockBlockingStrategy",
                                       R"({"accessDurationInMinutes":5,"maximumUnblockCount":2,)"
                                       R"("allowanceResetIntervalInHours":4})",
                                       {{"accessDurationInMinutes", 5},
                                        {"maximumUnblockCount", 2},
                                        {"allowanceResetIntervalInHours", 4},
                                        {"durationInMinutes", 30},
                                        {"hideStopButton", false}}},
                      KeptSettingsCase{"UnreadableSettingsBecomeTimerSettings",
                                       "ManualBlockingStrategy",
                                       "not json",
                                       {{"durationInMinutes", 30}, {"hideStopButton", false}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(IntentsInProcessTest, StartPhraseOffersTheProfileNamesReadAfterTheLastSave) {
  auto profile = addProfile("Reading", 0);
  addProfile("Deep Work", 1);
  EXPECT_EQ(startPhrases(),
            (std::vector<std::string>{"Start a profile in Murvi", "Start Deep Work in Murvi",
                                      "Start Reading in Murvi", "Start blocking with Murvi"}));

  // Only the object in memory changes here. Index 2 is Reading because the names are sorted
  // between the two fixed phrases, with Deep Work at 1.
  profile->setName("Evening");
  EXPECT_EQ(startPhrases()[2], "Start Reading in Murvi") << "not saved yet";
  context().save();
  EXPECT_EQ(startPhrases(),
            (std::vector<std::string>{"Start a profile in Murvi", "Start Deep Work in Murvi",
                                      "Start Evening in Murvi", "Start blocking with Murvi"}));
}

TEST_F(IntentsInProcessTest, OnlySavesOfTheMainContextRefreshTheStartPhrases) {
  auto profile = addProfile("Reading", 0);
  // This second context shares the container's store but has its own objects, so the profile must
  // be looked up again before it can be renamed here.
  platform::data::ModelContext other(*container);
  auto copy = BlockedProfiles::findProfile(profile->id(), other);
  ASSERT_TRUE(copy);
  copy->setName("Evening");
  other.save();
  EXPECT_EQ(startPhrases()[1], "Start Reading in Murvi") << "a save of another context";

  // Adding through the main context triggers the refresh. The names are then read from the store,
  // so the rename saved by the other context appears together with the new profile.
  addProfile("Deep Work", 1);
  EXPECT_EQ(startPhrases(),
            (std::vector<std::string>{"Start a profile in Murvi", "Start Deep Work in Murvi",
                                      "Start Evening in Murvi", "Start blocking with Murvi"}));
}

}  // namespace
}  // namespace murvi
