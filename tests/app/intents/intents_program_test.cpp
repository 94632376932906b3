// Every intent through the real program: a device with real stores and a frozen clock, the
// main program (and the monitor extension) run by the device host, each intent delivered as the
// Shortcuts panel and `murvi-device intent` deliver it, and its dialog, value or error checked. A
// scenario is a list of steps on one running program, so later steps see what earlier ones did.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/model/shared_data.h"
#include "device/device_driver.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/time_zone.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
using foundation::Date;
using foundation::Json;

// This has to equal the time the driver freezes, because the driver is not given it. Expected
// start times use it as it stands, and offsets are in seconds: a 20-minute timer ends at
// kDriverNow + 1200, which is 09:20.
constexpr double kDriverNow = 757846800;  // the driver's frozen time: Monday 2025-01-06 09:00 UTC

// One intent and the whole answer expected for it. An unset dialog or error means the answer must
// not have one, and a null value means it must return none. A step with an empty intent name is
// not delivered at all: it makes the phone run what is due.
struct Step {
  std::string intent;
  std::map<std::string, std::string> parameters;
  std::optional<std::string> dialog;
  std::optional<std::string> error;
  Json value = nullptr;
};

// Expects success, so any error in the answer fails the step. Passing std::nullopt as the dialog
// expects a silent success, as the start and stop by profile give.
Step answers(std::string intent, std::map<std::string, std::string> parameters,
             std::optional<std::string> dialog, Json value = nullptr) {
  return {std::move(intent), std::move(parameters), std::move(dialog), std::nullopt,
          std::move(value)};
}
// Expects a refusal with exactly this text, and with neither a dialog nor a value beside it.
Step fails(std::string intent, std::map<std::string, std::string> parameters, std::string error) {
  return {std::move(intent), std::move(parameters), std::nullopt, std::move(error), nullptr};
}

// The phone delivers what fell due: the monitor extension runs the intervals that start now.
Step tick() { return {}; }

using ProfileSetup = std::function<void(BlockedProfiles::Parameters&)>;

// Profiles are stored in the listed order, which also becomes their order on the home screen.
// `before` comes last and defaults to null so that a scenario can leave it out; it receives the
// identifiers because they are created only when the profiles are stored.
struct Scenario {
  std::string name;
  std::vector<std::pair<std::string, ProfileSetup>> profiles;
  std::vector<Step> steps;
  // Runs in the test process on the device before the program starts.
  std::function<void(const std::map<std::string, std::string>& ids)> before = nullptr;
};

// Leaves the parameters as the builder made them, for profiles whose strategy and limits don't
// matter to the scenario.
void manual(BlockedProfiles::Parameters&) {}

class IntentsProgramTest : public ::testing::TestWithParam<Scenario> {
 protected:
  // The members are already built when this body runs, but the program is launched later, from the
  // test body, so it still starts with this zone. Without it, the expected unlock text would
  // depend on the zone of the machine running the tests.
  IntentsProgramTest() {
    // The program inherits the zone, so its unlock times read as this test formats them.
    setenv("TZ", "UTC", 1);
  }

  // As a member, the device is in place before the test body opens any store, and each scenario
  // gets its own, so no session or profile carries over to the next one.
  device::DeviceDriver phone{{.binDir = MURVI_BIN_DIR}};
  std::map<std::string, std::string> ids;  // profile name → UUID text

  // Writes the profiles with a container of its own, which is closed again on return, before the
  // program is launched. Everything is saved in one go at the end, and `ids` is filled along the
  // way for the {id:NAME} tokens.
  void storeProfiles(const std::vector<std::pair<std::string, ProfileSetup>>& profiles) {
    auto container = openModelContainer();
    std::int64_t order = 0;
    for (const auto& [name, setup] : profiles) {
      auto profile = test::makeProfile(name, [&](auto& in) {
        // The position is set before `setup` runs, so a scenario could still override it. For
        // {"Deep Work", "Reading"} the values are 0 and 1.
        in.order = order++;
        setup(in);
      });
      container->mainContext().insert(profile);
      ids[name] = profile->id().uuidString();
    }
    container->mainContext().save();
  }

  // Opens the store anew on each call, so it sees what the running program has saved by then. With
  // no session it returns a text that matches no identifier, so the step fails with a readable
  // difference instead of a null dereference.
  std::string runningSessionId() {
    auto container = openModelContainer();
    auto session = BlockedProfileSession::mostRecentActiveSession(container->mainContext());
    return session ? session->id() : "no running session";
  }

  // {id:NAME} is the profile's UUID, {session} the running session's id, {unlock} the time a
  // 30-minute hard-mode lock from now ends, as the program words it.
  std::string fill(std::string text) {
    auto replace = [&](const std::string& token, const std::string& value) {
      // Replaces each occurrence and continues behind the inserted text, so a value that happened
      // to contain its own token could not make this loop forever.
      for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), value);
        at += value.size();
      }
    };
    for (const auto& [name, id] : ids) replace("{id:" + name + "}", id);
    // The store is opened only when the token is present, since this function runs over each
    // parameter, dialog, error and value of a step.
    if (text.find("{session}") != std::string::npos) replace("{session}", runningSessionId());
    if (text.find("{unlock}") != std::string::npos) {
      // The test process formats in its own zone unless told otherwise, so UTC is set for just
      // this block to match the program's. The time is kDriverNow + 1800, 09:30, in the short
      // style and without a date.
      foundation::ScopedTimeZone zone("UTC");
      replace("{unlock}", foundation::DateFormatter::localizedString(
                              Date(kDriverNow + 30 * 60), foundation::DateFormatter::Style::none,
                              foundation::DateFormatter::Style::shortStyle));
    }
    return text;
  }

  // Delivers one intent and waits for its answer. The result is empty if the host could not
  // deliver it, if no answer came before the wait ran out, or if the answer could not be decoded;
  // the caller treats all three as no answer.
  std::optional<protocol::IntentResult> perform(const std::string& name,
                                                std::map<std::string, std::string> parameters) {
    // The fresh identifier ties the answer to this request. The wait below skips results with
    // another identifier, so a late answer to an earlier step cannot be taken for this one.
    protocol::Intent intent{foundation::UUID().uuidString(), name, std::move(parameters)};
    if (!phone.host().deliver(intent)) return std::nullopt;
    auto reply = phone.host().waitForMessage(
        protocol::IntentResult::type,
        [&](const platform::app::HostMessage& m) { return m.body.value("id", "") == intent.id; },
        60);
    return reply ? reply->as<protocol::IntentResult>() : std::nullopt;
  }
};

TEST_P(IntentsProgramTest, AnswersEachStepWithItsDialogValueOrError) {
  const auto& scenario = GetParam();
  // The order matters: `before` needs the identifiers that storing creates, and both must be
  // finished before the launch so that the program finds the data when it starts.
  storeProfiles(scenario.profiles);
  if (scenario.before) scenario.before(ids);
  ASSERT_TRUE(phone.launchApp());

  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const auto& step = scenario.steps[i];
    if (step.intent.empty()) {
      auto report = phone.tick();
      // An empty report would mean that the preceding step scheduled nothing, and the following
      // steps would then fail for a reason that is hard to see.
      EXPECT_FALSE(report.activities.empty()) << "step " << i << ": nothing was due";
      for (const auto& delivery : report.activities) {
        // The extension runs as a process of its own, so a failure inside it shows up only in its
        // exit status.
        EXPECT_EQ(delivery.exitStatus, 0) << "step " << i << ": " << delivery.activity.rawValue;
      }
      continue;
    }
    std::map<std::string, std::string> parameters;
    // Tokens are filled step by step, not up front, because {session} has to name the session that
    // earlier steps started.
    for (const auto& [key, value] : step.parameters) parameters[key] = fill(value);
    // Going through text lets one replacement reach strings at any depth of the value. The
    // inserted text must not need JSON escaping, which holds for identifiers. A null value becomes
    // "null" and parses back to null.
    const auto expectedValue = Json::parse(fill(step.value.dump()));
    // The expectations are completed before the intent is performed. A stop would end the session,
    // and {session} could no longer be looked up afterwards.
    const auto expectedDialog = step.dialog ? std::optional(fill(*step.dialog)) : std::nullopt;
    const auto expectedError = step.error ? std::optional(fill(*step.error)) : std::nullopt;

    auto result = perform(step.intent, parameters);
    // Without an answer the state of the program is unknown and later steps build on it, so the
    // scenario ends here. The comparisons below only record a failure and let the remaining steps
    // run.
    ASSERT_TRUE(result) << "step " << i << " (" << step.intent << "): no answer";
    EXPECT_EQ(result->dialog, expectedDialog) << "step " << i << " (" << step.intent << ")";
    EXPECT_EQ(result->error, expectedError) << "step " << i << " (" << step.intent << ")";
    // All three parts are compared for each step, so a refusal that also returned a value, or a
    // success with an unexpected dialog, is noticed.
    EXPECT_EQ(result->result, expectedValue) << "step " << i << " (" << step.intent << ")";
  }
  // A refusal was answered where the intent ran: the app raises no alert for it later. The
  // frames of the steps are drawn before the answer to one more intent comes.
  ASSERT_TRUE(perform("CheckSessionActiveIntent", {}));
  EXPECT_FALSE(device::treeContainsText(phone.host().frame().tree, "Whoops"));
  // A crash after the last compared answer would not show in any step, so the count is checked
  // once the whole scenario is over.
  EXPECT_EQ(phone.host().crashCount(), 0);
}

// The session token is filled in when a step uses this value. The clock stands still, so the start
// time is the same before and during a break. There is no endsAt key because a manual session has
// no expected end, and an extra key would fail the comparison.
const Json kSessionAt9 = {
    {"id", "{session}"}, {"profileName", "Deep Work"}, {"startedAt", kDriverNow}};

// Each scenario runs as a separate test on a new device, named by its first field, which must
// therefore be a unique word without spaces. Within one, steps depend on those before: in the
// first, Reading is refused while Deep Work runs and accepted once it was stopped. Repeating a
// request that already holds, such as starting the running profile or stopping one that is not
// running, is expected to succeed silently, while asking for something that conflicts with the
// running session is an error.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, IntentsProgramTest,
    ::testing::Values(
        Scenario{
            "StartCheckAndStopByName",
            {{"Deep Work", manual}, {"Reading", manual}},
            {
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
                answers("GetActiveSessionInfoIntent", {}, "No Murvi session is active."),
                answers("StartProfileIntent", {{"profile", "  deep work "}}, std::nullopt),
                answers("CheckProfileStatusIntent", {{"profile", "Deep Work"}},
                        "Deep Work is currently active.", true),
                answers("CheckProfileStatusIntent", {{"profile", "{id:Reading}"}},
                        "Reading is not active.", false),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
                answers("GetActiveSessionInfoIntent", {}, "Deep Work is active.", kSessionAt9),
                // Nothing starts while another profile runs: the start says so.
                fails("StartProfileIntent", {{"profile", "Reading"}},
                      "Another Murvi profile is already active."),
                answers("StartProfileIntent", {{"profile", "Deep Work"}}, std::nullopt),
                fails("StopProfileIntent", {{"profile", "Reading"}},
                      "session is not active for profile: Reading, not stopping it"),
                answers("StopActiveSessionIntent", {}, "Stopped profile: Deep Work", true),
                answers("StopActiveSessionIntent", {}, "No active Murvi session to stop", true),
                answers("StopProfileIntent", {{"profile", "Deep Work"}}, std::nullopt),
                answers("StartProfileIntent", {{"profile", "Reading"}}, std::nullopt),
                answers("StopProfileIntent", {{"profile", "reading"}}, std::nullopt),
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
            }},
        Scenario{
            "DurationsOutsideFifteenToADayStartNothingAndSaySo",
            {{"Deep Work", manual}},
            {
                fails("StartProfileIntent", {{"profile", "Deep Work"}, {"durationInMinutes", "14"}},
                      "Duration must be between 15 and 1440 minutes"),
                fails("StartProfileIntent",
                      {{"profile", "Deep Work"}, {"durationInMinutes", "1441"}},
                      "Duration must be between 15 and 1440 minutes"),
                fails("StartProfileIntent",
                      {{"profile", "Deep Work"}, {"durationInMinutes", "half an hour"}},
                      "\"half an hour\" is not a valid value for \"Duration minutes (Optional)\"."),
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
                answers("StartProfileIntent", {{"profile", "Deep Work"}, {"durationInMinutes", "15"}},
                        std::nullopt),
                answers("CheckProfileStatusIntent", {{"profile", "Deep Work"}},
                        "Deep Work is currently active.", true),
                answers("StopActiveSessionIntent", {}, "Stopped profile: Deep Work", true),
                answers("StartProfileIntent",
                        {{"profile", "Deep Work"}, {"durationInMinutes", "1440"}}, std::nullopt),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
            }},
        Scenario{
            "TimerSessionInfoEndsAfterItsMinutes",
            {{"Deep Work",
              [](BlockedProfiles::Parameters& p) {
                // This strategy has a stored length of its own, 45 minutes, while the intent asks
                // for 20. The expected end is kDriverNow + 1200, 09:20, and not 09:45, so the
                // scenario shows that the requested length wins over the stored one.
                p.blockingStrategyId = "NFCTimerBlockingStrategy";
                p.strategyData = foundation::dataFromString(
                    R"({"durationInMinutes":45,"hideStopButton":false})");
              }}},
            {
                answers("StartProfileIntent", {{"profile", "Deep Work"}, {"durationInMinutes", "20"}},
                        std::nullopt),
                answers("GetActiveSessionInfoIntent", {}, "Deep Work is active.",
                        {{"id", "{session}"},
                         {"profileName", "Deep Work"},
                         {"startedAt", kDriverNow},
                         {"endsAt", kDriverNow + 20 * 60}}),
            }},
        Scenario{
            "BreaksStartOnceAndEndOnce",
            {{"Deep Work",
              [](BlockedProfiles::Parameters& p) {
                // Reading is stored without this setting, so the same intent that starts a break
                // here is refused there, with the text that points to the break settings.
                p.enableBreaks = true;
                // The clock is frozen and the scenario has no tick, so the 20 minutes never run
                // out: only EndBreakIntent ends the break.
                p.breakTimeInMinutes = 20;
              }},
             {"Reading", manual}},
            {
                fails("StartBreakIntent", {}, "Start a Murvi session before taking a break."),
                answers("EndBreakIntent", {}, "No Murvi break is active."),
                answers("StartProfileIntent", {{"profile", "Deep Work"}}, std::nullopt),
                answers("StartBreakIntent", {}, "Started a break from Deep Work."),
                answers("StartBreakIntent", {}, "A break is already active for Deep Work."),
                // On a break nothing is blocked, yet the profile's session still runs.
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
                answers("CheckProfileStatusIntent", {{"profile", "Deep Work"}},
                        "Deep Work is currently active.", true),
                answers("GetActiveSessionInfoIntent", {}, "Deep Work is active.", kSessionAt9),
                fails("PauseActiveSessionIntent", {},
                      "Deep Work does not use a strategy that supports pausing."),
                answers("EndBreakIntent", {}, "Ended the break. Deep Work is blocking again."),
                answers("EndBreakIntent", {}, "No Murvi break is active."),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
                answers("StopActiveSessionIntent", {}, "Stopped profile: Deep Work", true),
                answers("StartProfileIntent", {{"profile", "Reading"}}, std::nullopt),
                fails("StartBreakIntent", {},
                      "A break is not available for Reading. Check its break settings and "
                      "blocking strategy."),
            }},
        Scenario{
            "PauseOnlyForAPauseStrategyAndOnlyOnce",
            {{"Evening",
              [](BlockedProfiles::Parameters& p) {
                // The strategy is what makes pausing possible; in the scenario above, a profile
                // without it is refused. The first pause is answered at once, but it takes effect
                // only with the tick, so the second request must follow that step to be refused as
                // already paused.
                p.blockingStrategyId = "NFCPauseTimerBlockingStrategy";
                p.strategyData = foundation::dataFromString(R"({"pauseDurationInMinutes":10})");
                // With breaks allowed, the refusal of the break at the end can only come from the
                // active pause. Without this line the break settings would be a second possible
                // reason.
                p.enableBreaks = true;
              }}},
            {
                fails("PauseActiveSessionIntent", {}, "No active Murvi session to pause."),
                answers("StartProfileIntent", {{"profile", "Evening"}}, std::nullopt),
                answers("PauseActiveSessionIntent", {}, "Paused profile: Evening"),
                // The pause starts when the monitor extension runs its interval.
                tick(),
                fails("PauseActiveSessionIntent", {}, "Evening is already paused."),
                fails("StartBreakIntent", {},
                      "End the active pause before taking a break from Evening."),
            }},
        Scenario{
            "ControlsTurnProfilesAndBreaksOnAndOff",
            {{"Deep Work", [](BlockedProfiles::Parameters& p) { p.enableBreaks = true; }},
             {"Reading", manual}},
            {
                fails("ProfileControlIntent", {{"profileID", "not-a-uuid"}, {"value", "true"}},
                      "Choose an existing Murvi profile in this control's settings."),
                fails("ProfileControlIntent",
                      {{"profileID", "00000000-0000-4000-8000-000000000000"}, {"value", "true"}},
                      "Choose an existing Murvi profile in this control's settings."),
                fails("ProfileControlIntent", {{"profileID", "{id:Deep Work}"}},
                      "\"Set Murvi Profile State\" needs a value for \"Active\"."),
                answers("ProfileControlIntent", {{"profileID", "{id:Deep Work}"}, {"value", "false"}},
                        std::nullopt),
                answers("ProfileControlIntent", {{"profileID", "{id:Deep Work}"}, {"value", "true"}},
                        std::nullopt),
                answers("ProfileControlIntent", {{"profileID", "{id:Deep Work}"}, {"value", "true"}},
                        std::nullopt),
                answers("CheckProfileStatusIntent", {{"profile", "Deep Work"}},
                        "Deep Work is currently active.", true),
                fails("ProfileControlIntent", {{"profileID", "{id:Reading}"}, {"value", "true"}},
                      "Another Murvi profile is already active."),
                answers("ProfileControlIntent", {{"profileID", "{id:Reading}"}, {"value", "false"}},
                        std::nullopt),
                fails("BreakControlIntent", {{"sessionID", "an older session"}, {"value", "true"}},
                      "The active session has changed. Try the control again."),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
                answers("BreakControlIntent", {{"sessionID", "{session}"}, {"value", "true"}},
                        std::nullopt),
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
                answers("BreakControlIntent", {{"sessionID", "{session}"}, {"value", "false"}},
                        std::nullopt),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
                answers("ProfileControlIntent", {{"profileID", "{id:Deep Work}"}, {"value", "false"}},
                        std::nullopt),
                answers("CheckSessionActiveIntent", {}, "No Murvi session is active.", false),
                answers("BreakControlIntent", {{"sessionID", "gone"}, {"value", "false"}},
                        std::nullopt),
                fails("BreakControlIntent", {{"sessionID", "gone"}, {"value", "true"}},
                      "Start a Murvi session before taking a break."),
            }},
        Scenario{
            "BackgroundStopsDisabledKeepTheSessionRunning",
            {{"Locked In", [](BlockedProfiles::Parameters& p) { p.disableBackgroundStops = true; }}},
            {
                answers("StartProfileIntent", {{"profile", "Locked In"}}, std::nullopt),
                answers("StopActiveSessionIntent", {},
                        "Background stop disabled for profile: Locked In", false),
                fails("StopProfileIntent", {{"profile", "Locked In"}},
                      "profile: Locked In has disable background stops enabled, not stopping it"),
                fails("ProfileControlIntent", {{"profileID", "{id:Locked In}"}, {"value", "false"}},
                      "Background stops are disabled for this profile. Stop it in Murvi."),
                answers("CheckProfileStatusIntent", {{"profile", "Locked In"}},
                        "Locked In is currently active.", true),
            }},
        Scenario{
            "HardModeRefusesEveryStopUntilItsUnlockTime",
            {{"Hard",
              [](BlockedProfiles::Parameters& p) {
                p.enableHardMode = true;
                // This must match the 30 minutes that the {unlock} token adds to the frozen time.
                // The lock then ends at 09:30, and since the clock doesn't move, each stop in the
                // scenario falls within it.
                p.hardModeDurationInMinutes = 30;
              }}},
            {
                answers("StartProfileIntent", {{"profile", "Hard"}}, std::nullopt),
                answers("StopActiveSessionIntent", {}, "You can stop this session at {unlock}.",
                        false),
                fails("StopProfileIntent", {{"profile", "Hard"}},
                      "You can stop this session at {unlock}."),
                answers("CheckSessionActiveIntent", {}, "A Murvi session is currently active.",
                        true),
            }},
        Scenario{
            "ProfileParametersResolveByIdentifierOrByOneName",
            {{"Deep Work", manual}, {"Sleep Deeply", manual}, {"Café", manual}},
            {
                fails("StartProfileIntent", {{"profile", "deep"}},
                      "More than one Profile matches \"deep\": Deep Work, Sleep Deeply."),
                fails("StartProfileIntent", {{"profile", "gym"}}, "No Profile matches \"gym\"."),
                fails("StartProfileIntent", {},
                      "\"Start Murvi Profile\" needs a value for \"Profile\"."),
                fails("OpenMurviIntent", {}, "There is no intent named \"OpenMurviIntent\"."),
                answers("StartProfileIntent", {{"profile", "cafe"}}, std::nullopt),
                answers("CheckProfileStatusIntent", {{"profile", "CAFÉ"}},
                        "Café is currently active.", true),
                answers("CheckProfileStatusIntent", {{"profile", "{id:Deep Work}"}},
                        "Deep Work is not active.", false),
            }},
        Scenario{
            "ASessionTheScheduleStartedIsFoundBeforeTheAnswer",
            {{"Deep Work", manual}},
            {
                answers("CheckProfileStatusIntent", {{"profile", "Deep Work"}},
                        "Deep Work is currently active.", true),
                answers("GetActiveSessionInfoIntent", {}, "Deep Work is active.",
                        {{"id", "SCHEDULED-1"}, {"profileName", "Deep Work"}, {"startedAt", kDriverNow}}),
                answers("StopActiveSessionIntent", {}, "Stopped profile: Deep Work", true),
            },
            [](const std::map<std::string, std::string>& ids) {
              // What the monitor extension writes when a schedule starts while the program is
              // not running.
              SharedData::SessionSnapshot s;
              // The identifier is fixed so that the expected value can name it outright: it must
              // still be the session's identifier when the program reports it.
              s.id = "SCHEDULED-1";
              s.tag = ids.at("Deep Work");
              // The text comes from uuidString() in storeProfiles, so it parses and can be
              // dereferenced directly. It has to belong to a stored profile, since the answers
              // give the profile's name and the snapshot carries only its identifier.
              s.blockedProfileId = *foundation::UUID::fromString(ids.at("Deep Work"));
              // The expected value has kDriverNow as its start, so the session must keep the start
              // time written here and not take the moment the program finds it.
              s.startTime = Date(kDriverNow);
              // Only the shared data is written; no session is put into the store. The first step
              // asks for the status without any start before it, so the program has to pick up the
              // snapshot before it answers.
              SharedData::setActiveScheduleSession(s);
            }}),
    [](const auto& info) { return info.param.name; });

TEST(IntentsProgramShortcutsTest, ListsTheSevenShortcutsWithEveryProfileInTheStartPhrase) {
  // The device comes first, because the block below opens the stores that belong to it.
  device::DeviceDriver phone({.binDir = MURVI_BIN_DIR});
  {
    // The block closes this container before the program is asked, so the profiles are read from
    // what was saved.
    auto container = openModelContainer();
    // Reading comes first by order, but the phrases below list Deep Work first, so the names in
    // them must be sorted and not taken in home screen order.
    for (auto [name, order] : {std::pair{"Reading", 0}, std::pair{"Deep Work", 1}}) {
      BlockedProfiles::Parameters in;
      in.name = name;
      in.order = order;
      container->mainContext().insert(BlockedProfiles::create(in));
    }
    container->mainContext().save();
  }
  // Unlike the scenarios, this test does not call launchApp() first: the host is handed the query
  // directly.
  ASSERT_TRUE(phone.host().deliver(protocol::ShortcutsQuery{}));
  // No filter is needed, since a single query was sent and the first message of this type is its
  // answer.
  auto reply = phone.host().waitForMessage(protocol::Shortcuts::type, nullptr, 30);
  ASSERT_TRUE(reply);
  auto shortcuts = reply->as<protocol::Shortcuts>();
  // The decoded answer is optional as well, and the lines below index into it without further
  // checks.
  ASSERT_TRUE(shortcuts);
  // How Shortcuts shows the start action: the profile in the sentence, the minutes below it
  // on a stepper, and allowed to run for a Live Activity without opening the app.
  EXPECT_EQ(shortcuts->shortcuts[0]["action"], Json::parse(R"js({
    "title":"Start Murvi Profile","summary":"Start \u2039Profile\u203a","isLiveActivityIntent":true,
    "additionalParameters":[{"key":"durationInMinutes","title":"Duration minutes (Optional)",
                             "isRequired":false,"controlStyle":"stepper"}],
    "parameterEntities":{"profile":{"name":"Profile",
                                    "properties":[{"key":"name","title":"Name"}]}}})js"));
  // The session info hands later steps the session's three properties.
  EXPECT_EQ(shortcuts->shortcuts[6]["action"]["returns"], Json::parse(R"js({
    "name":"Active Session Info",
    "properties":[{"key":"profileName","title":"Profile Name"},
                  {"key":"startedAt","title":"Started At"},{"key":"endsAt","title":"Ends At"}]})js"));
  // Positions 0, 1 and 6 are used here on trust; the comparison of the whole list at the end
  // confirms which shortcut stands at each of them.
  EXPECT_EQ(shortcuts->shortcuts[1]["action"]["summary"], "Stop Active Murvi Session");
  // The actions without a phrase are listed beside them with their summaries.
  std::map<std::string, std::string> actions;
  // at() throws on a missing key, so an action without an intent name or a summary fails the test
  // instead of being entered as empty.
  for (const auto& a : shortcuts->actions)
    actions[a.at("intent").get<std::string>()] = a.at("action").at("summary").get<std::string>();
  EXPECT_EQ(actions.at("StopProfileIntent"), "Stop \u2039Profile\u203a");
  EXPECT_EQ(actions.at("CheckProfileStatusIntent"), "Check whether \u2039Profile\u203a is active");
  EXPECT_FALSE(actions.count("StartProfileIntent")) << "listed once, as its App Shortcut";
  // The action descriptions were checked above and are dropped from this local copy, leaving the
  // intent, title, image and phrases to compare. It has to come after those checks, which would
  // otherwise find null.
  for (auto& s : shortcuts->shortcuts) s.erase("action");
  // Comparing whole arrays checks the number and order of the shortcuts too, so a new, removed or
  // moved one fails here. The raw strings above need the js delimiter because "(Optional)" is
  // followed by a quote, which would end a plain raw string; nothing in this text does that.
  EXPECT_EQ(shortcuts->shortcuts, Json::parse(R"([
    {"intent":"StartProfileIntent","title":"Start Profile","systemImageName":"play.circle",
     "phrases":["Start a profile in Murvi","Start Deep Work in Murvi","Start Reading in Murvi",
                "Start blocking with Murvi"]},
    {"intent":"StopActiveSessionIntent","title":"Stop Session","systemImageName":"stop.circle",
     "phrases":["Stop my session in Murvi","Stop blocking with Murvi"]},
    {"intent":"PauseActiveSessionIntent","title":"Pause Session","systemImageName":"pause.circle",
     "phrases":["Pause my session in Murvi","Pause blocking with Murvi"]},
    {"intent":"StartBreakIntent","title":"Start Break","systemImageName":"cup.and.saucer",
     "phrases":["Start a break in Murvi","Take a break with Murvi"]},
    {"intent":"EndBreakIntent","title":"End Break","systemImageName":"play.circle",
     "phrases":["End my break in Murvi","Stop my break in Murvi"]},
    {"intent":"CheckSessionActiveIntent","title":"Check Session",
     "systemImageName":"checkmark.circle",
     "phrases":["Am I blocking apps with Murvi","Is my session active in Murvi"]},
    {"intent":"GetActiveSessionInfoIntent","title":"Session Info","systemImageName":"info.circle",
     "phrases":["What profile is active in Murvi","Get my session info in Murvi"]}
  ])"));
}

}  // namespace
}  // namespace murvi
