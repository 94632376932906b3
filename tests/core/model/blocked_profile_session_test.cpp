/*
 * Checks a blocking session from creation through its breaks to its end, its lookup and its import
 * from a snapshot. A session lives in two places: as a model object in the store's context, and as
 * a snapshot in SharedData while it runs. Break and end calls change the model and carry the
 * change to the shared record only if that record has the same id. The tests set the clock by
 * hand, because creating and ending a session read the current time from it. Allowances are set in
 * minutes on the profile, while used break time is kept in seconds on the session.
 */
#include "core/model/blocked_profile_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_coding.h"
#include "platform/foundation/user_defaults.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "tests/core/model/model_store_fixture.h"

namespace murvi::testing {
namespace {

class BlockedProfileSessionTest : public ModelStoreTest {
 protected:
  // Built with the test object, after the base class's constructor and before the test body, so
  // each test begins with this one profile.
  BlockedProfiles::Ptr profile = addProfile("P");

  // The clock is set first because creation takes the start time from it. It stays at that moment
  // afterwards, so a test that needs a later "now" must move it after this call.
  BlockedProfileSession::Ptr start(Date when, const std::string& tag = "ManualBlockingStrategy") {
    foundation::Clock::set(when);
    return BlockedProfileSession::create(tag, profile, false);
  }
  // The default of 15 minutes gives the 900-second allowance that the expected values below are
  // based on.
  void breaks(bool enabled, bool multiple, std::int64_t minutes = 15) {
    profile->setEnableBreaks(enabled);
    profile->setAllowMultipleBreaks(multiple);
    profile->setBreakTimeInMinutes(minutes);
  }
};

TEST_F(BlockedProfileSessionTest, ANewSessionRunsFromNowAndBelongsToItsProfile) {
  auto s = BlockedProfileSession::create("tag", profile, true);
  EXPECT_TRUE(foundation::UUID::fromString(s->id()));
  // Parsing the id and printing it again gives the canonical form, so equality proves that the id
  // was stored in that form.
  EXPECT_EQ(s->id(), foundation::UUID::fromString(s->id())->uuidString()) << "upper case";
  EXPECT_EQ(s->startTime(), at(10));
  EXPECT_TRUE(s->isActive());
  EXPECT_EQ(s->breakStartTime(), std::nullopt);
  EXPECT_EQ(s->pauseStartTime(), std::nullopt);
  EXPECT_EQ(s->usedBreakDurationInSeconds(), 0);
  EXPECT_TRUE(s->forceStarted());
  EXPECT_EQ(s->blockedProfile(), profile);
  // The profile's own list shows the session as soon as it is created; neither side has to be
  // refetched.
  EXPECT_EQ(profile->sessions(), std::vector<BlockedProfileSession::Ptr>{s});
  // Being active means having no end time, so setting one is enough to stop the session.
  s->setEndTime(at(11));
  EXPECT_FALSE(s->isActive());
}

TEST_F(BlockedProfileSessionTest, BreakAvailability) {
  struct Case {
    const char* name;
    bool enabled, multiple;
    std::string strategy;
    std::optional<Date> breakStart, breakEnd;
    double used;
    bool available, active;
  };
  const std::vector<Case> cases = {
      {"single, no break yet", true, false, "ManualBlockingStrategy", {}, {}, 0, true, false},
      {"single, break running", true, false, "ManualBlockingStrategy", at(10), {}, 0, true, true},
      {"single, break over", true, false, "ManualBlockingStrategy", at(10), at(10, 5), 0, false,
       false},
      {"multiple, allowance left", true, true, "ManualBlockingStrategy", at(10), at(10, 5), 600,
       true, false},
      {"multiple, allowance used", true, true, "ManualBlockingStrategy", at(10), at(10, 5), 900,
       false, false},
      {"breaks off", false, false, "ManualBlockingStrategy", at(10), {}, 0, false, false},
      {"temporary access refuses breaks",
       true,
       false,
       "NFCSoftUnblockBlockingStrategy",
       at(10),
       {},
       0,
       false,
       false},
  };
  // With several breaks allowed, the stored count decides: 600 of 900 seconds leaves room, 900
  // does not. With a single break, having ended it is enough to refuse another, even with a count
  // of 0. A break that is running still counts as available.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    breaks(c.enabled, c.multiple);
    profile->setBlockingStrategyId(c.strategy);
    auto s = start(at(9, 50));
    // The helper left the clock at 9:50, before the break starts. At 10:10 a break begun at 10:00
    // is ten minutes old, still inside its 15.
    foundation::Clock::set(at(10, 10));
    s->setBreakStartTime(c.breakStart);
    s->setBreakEndTime(c.breakEnd);
    s->setUsedBreakDurationInSeconds(c.used);
    EXPECT_EQ(s->isBreakAvailable(), c.available);
    EXPECT_EQ(s->isBreakActive(), c.active);
  }
}

TEST_F(BlockedProfileSessionTest, MultipleBreaksAddUpToTheAllowanceAndNoMore) {
  breaks(true, true, 15);
  auto s = start(at(10));
  // The break calls below need a shared record with this session's id to update, so the test puts
  // one there first.
  SharedData::setActiveScheduleSession(s->snapshot());

  // Ten minutes add 600 seconds. The five-minute break after it adds 300 and brings the count to
  // exactly 900, the whole allowance.
  s->startBreak(at(10, 10));
  s->endBreak(at(10, 20));
  EXPECT_EQ(s->usedBreakDurationInSeconds(), 600);
  s->startBreak(at(10, 30));
  EXPECT_EQ(s->breakEndTime(), std::nullopt) << "the previous break is cleared";
  s->endBreak(at(10, 35));
  EXPECT_EQ(s->usedBreakDurationInSeconds(), 900);
  foundation::Clock::set(at(10, 36));
  EXPECT_FALSE(s->isBreakAvailable());
  auto shared = SharedData::activeScheduleSession();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->usedBreakDurationInSeconds, 900);
  EXPECT_EQ(shared->breakStartTime, at(10, 30));
  EXPECT_EQ(shared->breakEndTime, at(10, 35));

  // A two-minute break on top of 890 seconds would pass the limit of 15 * 60 = 900, so only 10 of
  // its 120 seconds are added.
  s->setUsedBreakDurationInSeconds(890);
  s->startBreak(at(11));
  s->endBreak(at(11, 2));
  EXPECT_EQ(s->usedBreakDurationInSeconds(), 900) << "capped, not 1010";

  // With no start time there is no span to add, yet the end time is still written to both the
  // model and the shared record.
  s->setBreakStartTime(std::nullopt);
  s->setBreakEndTime(std::nullopt);
  s->setUsedBreakDurationInSeconds(100);
  s->endBreak(at(11, 30));
  EXPECT_EQ(s->usedBreakDurationInSeconds(), 100) << "no running break adds nothing";
  EXPECT_EQ(s->breakEndTime(), at(11, 30));
  EXPECT_EQ(SharedData::activeScheduleSession()->breakEndTime, at(11, 30));
}

TEST_F(BlockedProfileSessionTest, BreakArithmetic) {
  struct Case {
    const char* name;
    bool multiple;
    std::optional<Date> breakStart, breakEnd, end;
    double used;
    double total, usedAt1030, excludedAt1030;
  };
  const std::vector<Case> cases = {
      {"no break", false, {}, {}, {}, 0, 0, 0, 0},
      {"single, ended", false, at(10, 10), at(10, 20), {}, 0, 600, 600, 600},
      {"single, running", false, at(10, 25), {}, {}, 0, 0, 300, 300},
      {"single, session ended in break", false, at(10, 25), {}, at(10, 28), 0, 180, 300, 300},
      {"multiple, running", true, at(10, 25), {}, {}, 400, 400, 700, 700},
      {"multiple, running past allowance", true, at(10, 5), {}, {}, 600, 600, 900, 900},
      {"negative used", false, {}, {}, {}, -5, 0, 0, 0},
  };
  // A running single break has no total until the session or the break ends: begun at 10:25 it
  // counts 300 seconds at 10:30, and 180 in total if the session ended at 10:28. With several
  // breaks the running span joins the stored count, 400 + 300 = 700, and is capped, 600 + 1500
  // becoming 900.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    breaks(true, c.multiple, 15);
    auto s = start(at(10));
    s->setBreakStartTime(c.breakStart);
    s->setBreakEndTime(c.breakEnd);
    s->setEndTime(c.end);
    s->setUsedBreakDurationInSeconds(c.used);
    EXPECT_DOUBLE_EQ(s->totalBreakDuration(), c.total);
    EXPECT_DOUBLE_EQ(s->usedBreakDuration(at(10, 30)), c.usedAt1030);
    EXPECT_DOUBLE_EQ(s->excludedBreakDuration(at(10, 30)), c.excludedAt1030);
  }
  // With both times present the 60-second span is the result, not the stored 30. A reversed span
  // with a negative count gives 0, and without an end the stored count is used.
  EXPECT_DOUBLE_EQ(BlockedProfileSession::completedBreakDuration(at(10), at(10, 1), 30), 60);
  EXPECT_DOUBLE_EQ(BlockedProfileSession::completedBreakDuration(at(10, 1), at(10), -3), 0);
  EXPECT_DOUBLE_EQ(BlockedProfileSession::completedBreakDuration(at(10), std::nullopt, 30), 30);
}

TEST_F(BlockedProfileSessionTest, EndSessionEndsTheModelAndClearsTheSharedRunningSession) {
  auto s = start(at(10));
  foundation::Clock::set(at(10, 45));
  s->endSession();
  EXPECT_EQ(s->endTime(), at(10, 45));
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);

  auto mine = start(at(11));
  // Now the shared record carries this session's own id, so ending the session must remove it.
  SharedData::setActiveScheduleSession(mine->snapshot());
  mine->endSession();
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
  // The user chose this end: a window start reported late must not move it.
  EXPECT_TRUE(SharedData::lastSessionEndedByTheUser());
  auto timed = start(at(11, 30));
  SharedData::setActiveScheduleSession(timed->snapshot());
  // Ending through SharedData with an explicit time takes the other path: the flag that the user's
  // end had set must be cleared again.
  SharedData::endActiveSession(timed->id(), at(11, 40));
  EXPECT_FALSE(SharedData::lastSessionEndedByTheUser()) << "an end the clock set";

  // A schedule session recorded by the monitor extension and not yet imported is not ours.
  auto old = start(at(12));
  auto other = old->snapshot();
  // Only the id differs from the session's own snapshot, which shows that the id alone decides
  // whose record it is. The model still ends, while the shared record stays.
  other.id = foundation::UUID().uuidString();
  SharedData::setActiveScheduleSession(other);
  old->endSession();
  EXPECT_EQ(old->endTime(), at(12));
  EXPECT_EQ(SharedData::activeScheduleSession(), other);
}

// Without a running record of its own, an end writes "no session" twice (the update that would
// carry the end, then the removal), each write reloading both controls; another program's
// running record is left as it is, with no reload.
TEST_F(BlockedProfileSessionTest, EndSessionWithoutItsRunningRecordWritesNoSessionTwiceAndReloads) {
  const std::vector<std::string> twice{
      "control:MurviProfileSessionControl", "control:MurviBreakSessionControl",
      "control:MurviProfileSessionControl", "control:MurviBreakSessionControl"};
  SharedData::SessionSnapshot other;
  // A fixed id, so it cannot be mistaken for that of a session created in the loop.
  other.id = "0C1D2E3F-0000-4000-8000-000000000001";
  other.tag = "ManualBlockingStrategy";
  other.blockedProfileId = profile->id();
  other.startTime = at(9);
  struct Case {
    const char* what;
    std::optional<foundation::DefaultsValue> stored;  // under the running-session key
    std::string storedAfter;
    std::vector<std::string> reloads;
  };
  const Case cases[] = {
      {"no key", std::nullopt, "null", twice},
      {"the literal null", foundation::dataFromString("null"), "null", twice},
      {"an unreadable record", foundation::dataFromString("{\"id\":"), "null", twice},
      {"another program's session",
       foundation::encodeToData(other),
       foundation::stringFromData(foundation::encodeToData(other)),
       {}},
  };
  auto& group = foundation::UserDefaults::group();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = start(at(10));
    // All cases share one store, and the previous one leaves "null" under this key. Without the
    // removal the "no key" case would not start from an absent key.
    group.removeObject(SharedData::kActiveScheduleSessionKey);
    if (c.stored) group.set(SharedData::kActiveScheduleSessionKey, *c.stored);
    // The log keeps growing from case to case. Its last id is taken after the record is set up, so
    // only reloads caused by ending the session are compared.
    const auto seen = platform::widgets::WidgetReloadLog::requests(0);
    const std::int64_t last = seen.empty() ? 0 : seen.back().id;

    foundation::Clock::set(at(10, 30));
    s->endSession();

    EXPECT_EQ(s->endTime(), at(10, 30));
    auto data = group.data(SharedData::kActiveScheduleSessionKey);
    // The key must exist even when nothing runs: "no session" is stored as the text null, not as a
    // missing key.
    ASSERT_TRUE(data);
    EXPECT_EQ(foundation::stringFromData(*data), c.storedAfter);
    std::vector<std::string> reloads;
    for (const auto& r : platform::widgets::WidgetReloadLog::requests(last)) {
      reloads.push_back(std::string(platform::widgets::targetName(r.target)) + ":" +
                        r.kind.value_or("*"));
    }
    EXPECT_EQ(reloads, c.reloads);
    // With no running record of its own, the session leaves nothing in the list of completed ones
    // either.
    EXPECT_TRUE(SharedData::completedScheduleSessions().empty());
  }
}

TEST_F(BlockedProfileSessionTest, AClockSetBackBeforeTheStartEndsTheSessionAtItsStart) {
  auto s = start(at(10));
  SharedData::setActiveScheduleSession(s->snapshot());
  foundation::Clock::set(at(9, 30));
  s->endSession();
  // The clock reads 9:30, half an hour before the start. The end is held at 10:00, so the duration
  // is 0 and not minus 1800 seconds.
  EXPECT_EQ(s->endTime(), at(10));
  EXPECT_DOUBLE_EQ(s->duration(), 0);
  EXPECT_EQ(SharedData::activeScheduleSession(), std::nullopt);
}

TEST_F(BlockedProfileSessionTest, TheRunningSessionIsTheLatestStartedWithoutEnd) {
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), nullptr);
  auto first = start(at(9));
  auto second = start(at(9, 30));
  auto ended = start(at(9, 45));
  // The session that started last has an end, so the search must pass over it and return the one
  // from 9:30.
  ended->setEndTime(at(9, 50));
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), second) << "unsaved";
  context().save();
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), second);
  // This end is not saved: the stored row still looks active, and the lookup has to prefer the
  // value in memory.
  second->setEndTime(at(9, 40));
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), first);
  EXPECT_EQ(BlockedProfileSession::findSession(first->id(), context()), first);
  EXPECT_EQ(BlockedProfileSession::findSession("nope", context()), nullptr);
}

TEST_F(BlockedProfileSessionTest, UpsertUpdatesByIdOrCreatesAndSkipsUnknownProfiles) {
  SharedData::SessionSnapshot snap;
  snap.id = "5F1D8C2E-0000-4000-8000-00000000000A";
  snap.tag = profile->id().uuidString();
  snap.blockedProfileId = profile->id();
  snap.startTime = at(8);
  snap.pauseStartTime = at(8, 30);
  snap.forceStarted = true;
  // Saves the profile first, so that any pending change seen below comes from the import alone.
  context().save();

  BlockedProfileSession::upsertSession(context(), snap);
  auto created = BlockedProfileSession::findSession(snap.id, context());
  ASSERT_TRUE(created);
  EXPECT_EQ(created->snapshot().usedBreakDurationInSeconds, 0) << "absent reads as 0";
  EXPECT_EQ(created->blockedProfile(), profile);
  EXPECT_EQ(profile->sessions(), std::vector<BlockedProfileSession::Ptr>{created});
  EXPECT_TRUE(context().hasChanges()) << "creating does not save";
  EXPECT_EQ(BlockedProfileSession::mostRecentActiveSession(context()), created);

  // The id is unchanged, so the second import finds the session and updates it instead of adding
  // another.
  snap.endTime = at(9);
  snap.usedBreakDurationInSeconds = 120;
  snap.pauseEndTime = at(8, 45);
  BlockedProfileSession::upsertSession(context(), snap);
  EXPECT_FALSE(context().hasChanges()) << "updating saves";
  auto all = context().fetch<BlockedProfileSession>();
  ASSERT_EQ(all.size(), 1u);
  auto expected = snap;
  // Comparing whole snapshots shows that the fields set at creation, such as the pause start and
  // the forced flag, survive the update beside the new ones.
  EXPECT_EQ(all[0]->snapshot(), expected);

  // A new id forces the creating path, and a random profile id makes the profile lookup fail. The
  // import then prints one line and adds nothing.
  auto stranger = snap;
  stranger.id = "5F1D8C2E-0000-4000-8000-00000000000B";
  stranger.blockedProfileId = foundation::UUID();
  ::testing::internal::CaptureStderr();
  BlockedProfileSession::upsertSession(context(), stranger);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Profile not found when creating session from snapshot\n");
  EXPECT_EQ(context().fetch<BlockedProfileSession>().size(), 1u);
}

}  // namespace
}  // namespace murvi::testing
