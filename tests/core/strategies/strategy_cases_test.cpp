// The twelve strategies side by side: how each starts (and what its session looks like), and
// which codes each accepts to stop, pause or refuse.

#include <gtest/gtest.h>

#include <functional>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/nfc_blocking_strategy.h"
#include "core/strategies/nfc_manual_blocking_strategy.h"
#include "core/strategies/nfc_pause_timer_blocking_strategy.h"
#include "core/strategies/nfc_soft_unblock_blocking_strategy.h"
#include "core/strategies/nfc_timer_blocking_strategy.h"
#include "core/strategies/qr_code_blocking_strategy.h"
#include "core/strategies/qr_manual_blocking_strategy.h"
#include "core/strategies/qr_pause_timer_blocking_strategy.h"
#include "core/strategies/qr_soft_unblock_blocking_strategy.h"
#include "core/strategies/qr_timer_blocking_strategy.h"
#include "core/strategies/shortcut_timer_blocking_strategy.h"
#include "strategy_test_fixture.h"

namespace murvi::testing {
namespace {

using Maker = std::function<std::unique_ptr<BlockingStrategy>()>;
// Runs the strategies through two tables, one of starts and one of stops, where a row names the
// strategy, its stored data, the codes given and the result expected. The row's maker builds the
// strategy inside the test, the fixture supplies profile, reader and model context, and the
// callbacks land in reports. The start test compares the new session with the row's tag,
// restrictions, timer and allowance. The stop test first starts a session, then replaces the
// reports so that just the events of the stop are judged.
template <class T>
Maker maker() {
  // The strategy is built when the maker is called, not when the table is. A row therefore holds a
  // copyable function; a unique_ptr in its place could not be copied into the parameter list.
  return [] { return std::unique_ptr<BlockingStrategy>(std::make_unique<T>()); };
}

// With these settings stored the timer strategies start without a sheet, which the start test
// insists on.
const std::string kTimerData = R"({"durationInMinutes":30,"hideStopButton":false})";
// Plays the same part for the pause strategies. The pause itself begins only after a code is read,
// so the start rows using this data expect neither a timer nor an allowance.
const std::string kPauseData = R"({"pauseDurationInMinutes":20})";
// Plays the same part for the temporary-access strategies, and is what the saved allowance of
// their start rows comes from.
const std::string kAccessData = R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})";

// Kept without the "error: " prefix, which the rows put in front. The tag, manual, timer and pause
// rows share this text; the temporary-access rows spell out a different one.
const std::string kNFCItemRefusal =
    "This NFC tag is not allowed to unblock this profile. Physical unblock setting is on for this "
    "profile";
// Expected when a code is not among the listed ones, for example LOCKER-8 read while the profile
// lists LOCKER-7. It also covers the code that started the session, once other items are listed.
const std::string kQRItemRefusal =
    "This QR code is not allowed to unblock this profile. Physical unblock setting is on for this "
    "profile";
// Ends with the name the fixture gives its profiles, so renaming them there breaks these rows. The
// pause rows add " - Pause" to it while the session is not yet paused.
const std::string kNFCPrompt = "Hold your iPhone near an NFC tag to trigger Deep Work";
// Heading and subtitle joined by " / ", exactly as the stop test joins them, so the separator has
// to be changed in both places. The pause and temporary-access strategies use other subtitles,
// which their rows write out.
const std::string kQRStopPrompt =
    "Scan to stop / Point your camera at a QR code to deactivate a profile.";

// ---------------------------------------------------------------------------------------------
// Starting

struct StartCase {
  // GoogleTest appends this to the test name, so it must be unique within the table and hold just
  // letters, digits and underscores.
  std::string name;
  Maker make;
  // Goes on the profile and need not match the type that make builds: the ShortcutTimer row runs
  // its strategy on a profile marked NFCTimerBlockingStrategy and expects that identifier as the
  // tag.
  std::string strategyId;
  // Left empty by the strategies that start without settings. The others must have it filled in,
  // because the test has no step that answers a settings sheet.
  std::optional<std::string> strategyData = std::nullopt;
  // Also picks the branch in the test. With a code, nothing may exist until it is read; without
  // one, the start has to be complete when startBlocking returns.
  std::optional<std::string> startCode = std::nullopt;  // read after the request (NFC or camera)
  // The scanned code itself for starts by tag or camera, otherwise a strategy identifier.
  // NFCManual and QRManual start by button and so carry ManualBlockingStrategy, not their own
  // identifier.
  std::string tag;
  bool restrictionsInApp =
      false;  // false: the strategy-timer interval's start handler applies them
  // The opposite of restrictionsInApp in every row: a start either applies the restrictions itself
  // or registers the interval that will.
  bool registersTimer = false;
  // Set for the two temporary-access rows alone; the test also checks that the others leave no
  // allowance behind.
  bool savesAllowance = false;
};

// GoogleTest constructs a new fixture object for each row, so rows do not hand their members on to
// one another.
class StartCases : public StrategyTest, public ::testing::WithParamInterface<StartCase> {};

// Requests the start, gives the code if the row has one, and then puts scanned and immediate
// starts through the same checks. The single reported session is the reference: the running
// sessions, the shared copy and the allowance are all compared with it.
TEST_P(StartCases, StartsTheSessionAsItsFamilyDoes) {
  const auto& c = GetParam();
  auto strategy = c.make();
  // The maker returns a bare strategy, so its callbacks have to be connected here. This must come
  // before startBlocking, since a start without a code reports during that call.
  reports.wire(*strategy);
  auto profile = addProfile(c.strategyId, c.strategyData);

  // The last argument is the force flag. Leaving it empty is why forceStarted is expected to be
  // false further down.
  auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
  if (c.startCode) {
    // Until a code is read nothing exists.
    EXPECT_TRUE(reports.events.empty());
    EXPECT_FALSE(SharedData::activeScheduleSession());
    EXPECT_FALSE(restrictionsApplied());
    // The sheet is handed on just as it was returned, so one call answers both the NFC reader and
    // the camera.
    give(sheet, *c.startCode);
  } else {
    EXPECT_FALSE(sheet) << "settings stored and not asked for: no sheet";
  }

  // Demands exactly one start and no error beside it, and ends the test otherwise, because the
  // next line reads started[0].
  ASSERT_EQ(reports.events, std::vector<std::string>{"started"});
  auto session = reports.started[0];
  EXPECT_EQ(session->tag(), c.tag);
  EXPECT_FALSE(session->forceStarted());
  EXPECT_EQ(session->blockedProfile(), profile);
  EXPECT_EQ(runningSessions(), std::vector{session});
  // Compares the whole snapshot, so a field changed on the model but not carried over to the
  // shared copy shows up here.
  EXPECT_EQ(SharedData::activeScheduleSession(), session->snapshot());
  // A running session does not imply active restrictions: for the timer rows the session exists at
  // this point while nothing is blocked yet.
  EXPECT_EQ(restrictionsApplied(), c.restrictionsInApp);
  EXPECT_EQ(strategyTimerRegistered(*profile), c.registersTimer);
  auto allowance = SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now());
  // Checked in both directions, so a strategy outside the temporary-access family fails if it
  // stores an allowance.
  EXPECT_EQ(allowance.has_value(), c.savesAllowance);
  if (allowance) {
    // The identifier ties the allowance to this very session; finding some allowance in the store
    // would not be enough.
    EXPECT_EQ(allowance->sessionId, session->id());
  }

  // The strategy leaves saving to its caller: another container of the store sees no session.
  auto other = openModelContainer();
  EXPECT_TRUE(other->mainContext().fetch<BlockedProfileSession>().empty());
}

// The flags divide the rows into families. NFCTags and QRCode wait for a code and take it as the
// tag. The three timer rows register an interval in place of applying restrictions, and the two
// temporary-access rows save an allowance. The rest apply restrictions at once and do nothing
// more. A new strategy needs a row with these choices made. Designated initializers must keep the
// order in which the fields are declared, and a field left out takes its default.
INSTANTIATE_TEST_SUITE_P(
    EveryStrategy, StartCases,
    ::testing::Values(StartCase{.name = "Manual",
                                .make = maker<ManualBlockingStrategy>(),
                                .strategyId = "ManualBlockingStrategy",
                                .tag = "ManualBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "NFCTags",
                                .make = maker<NFCBlockingStrategy>(),
                                .strategyId = "NFCBlockingStrategy",
                                .startCode = "04A1B2",
                                .tag = "04A1B2",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "QRCode",
                                .make = maker<QRCodeBlockingStrategy>(),
                                .strategyId = "QRCodeBlockingStrategy",
                                .startCode = "BOOK-42",
                                .tag = "BOOK-42",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "NFCManual",
                                .make = maker<NFCManualBlockingStrategy>(),
                                .strategyId = "NFCManualBlockingStrategy",
                                .tag = "ManualBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "QRManual",
                                .make = maker<QRManualBlockingStrategy>(),
                                .strategyId = "QRManualBlockingStrategy",
                                .tag = "ManualBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "NFCTimer",
                                .make = maker<NFCTimerBlockingStrategy>(),
                                .strategyId = "NFCTimerBlockingStrategy",
                                .strategyData = kTimerData,
                                .tag = "NFCTimerBlockingStrategy",
                                .restrictionsInApp = false,
                                .registersTimer = true,
                                .savesAllowance = false},
                      StartCase{.name = "QRTimer",
                                .make = maker<QRTimerBlockingStrategy>(),
                                .strategyId = "QRTimerBlockingStrategy",
                                .strategyData = kTimerData,
                                .tag = "QRTimerBlockingStrategy",
                                .restrictionsInApp = false,
                                .registersTimer = true,
                                .savesAllowance = false},
                      // Tagged with the profile's own identifier, whatever strategy object runs it.
                      StartCase{.name = "ShortcutTimer",
                                .make = maker<ShortcutTimerBlockingStrategy>(),
                                .strategyId = "NFCTimerBlockingStrategy",
                                .strategyData = kTimerData,
                                .tag = "NFCTimerBlockingStrategy",
                                .restrictionsInApp = false,
                                .registersTimer = true,
                                .savesAllowance = false},
                      StartCase{.name = "NFCPauseTimer",
                                .make = maker<NFCPauseTimerBlockingStrategy>(),
                                .strategyId = "NFCPauseTimerBlockingStrategy",
                                .strategyData = kPauseData,
                                .tag = "NFCPauseTimerBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "QRPauseTimer",
                                .make = maker<QRPauseTimerBlockingStrategy>(),
                                .strategyId = "QRPauseTimerBlockingStrategy",
                                .strategyData = kPauseData,
                                .tag = "QRPauseTimerBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = false},
                      StartCase{.name = "NFCSoftUnblock",
                                .make = maker<NFCSoftUnblockBlockingStrategy>(),
                                .strategyId = "NFCSoftUnblockBlockingStrategy",
                                .strategyData = kAccessData,
                                .tag = "NFCSoftUnblockBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = true},
                      StartCase{.name = "QRSoftUnblock",
                                .make = maker<QRSoftUnblockBlockingStrategy>(),
                                .strategyId = "QRSoftUnblockBlockingStrategy",
                                .strategyData = kAccessData,
                                .tag = "QRSoftUnblockBlockingStrategy",
                                .restrictionsInApp = true,
                                .registersTimer = false,
                                .savesAllowance = true}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Stopping

enum class Answer { code, cancel, cameraFails, none };

// One row describes a whole run. The fields down to pausedAtRequest set up the session before the
// stop is requested; those after it give the prompt that must appear, the reply to it and the
// result.
struct StopCase {
  // The part before the underscore names the strategy and the part after it the situation, so a
  // test filter can pick out one strategy's rows.
  std::string name;
  Maker make;
  std::string strategyId;
  std::optional<std::string> strategyData = std::nullopt;
  // For NFC Tags and QR Code this is also the code a stop is measured against when no items of
  // their kind are listed: started with 04A1B2, a stop with 04A1B3 is refused.
  std::optional<std::string> startCode = std::nullopt;
  // Lifts the same-tag rule: in the one row that sets it, a session started with 04A1B2 is ended
  // by FFFF.
  bool forceStart = false;
  // Put on the profile before the start. For a strategy that scans, an item of its own kind
  // replaces the default rule by a list of accepted codes. The NFC rows with QR items show that
  // the other kind has no such effect, and the button-only strategies ignore both.
  std::vector<std::pair<Type, std::string>> items = {};
  // Decides what an accepted code does in the pause rows: it pauses a running session, but ends
  // one that is already paused.
  bool pausedAtRequest = false;
  // Left empty in the Manual and ShortcutTimer rows, where the stop asks for no code and so shows
  // no prompt.
  std::string prompt;  // NFC reader prompt, or the camera sheet's "heading / subtitle"
  Answer answer = Answer::none;
  // Holds the code for Answer::code, but the failure message for Answer::cameraFails. It stays
  // empty for the other two answers, which do not read it.
  std::string stopCode = {};
  // "ended" selects the checks for a finished session. Anything else is compared word for word
  // with the one reported event and selects the checks for a session that goes on.
  std::string outcome;  // "ended", "paused", "error: ...", or "" for nothing at all
};

class StopCases : public StrategyTest, public ::testing::WithParamInterface<StopCase> {};

// Brings a session into the row's state, records what is visible, requests the stop and gives the
// answer. An "ended" result must clear away the session and what belongs to it; a refusal, a
// failure, a cancel or a new pause must leave the session and its restrictions as recorded.
TEST_P(StopCases, AcceptsOrRefusesTheCodeAsItsFamilyDoes) {
  const auto& c = GetParam();
  auto strategy = c.make();
  reports.wire(*strategy);
  auto profile = addProfile(c.strategyId, c.strategyData);
  for (const auto& [type, code] : c.items) addItem(profile, type, code);

  // Passes true or nothing, never false, so the rows without the flag make the same request as the
  // start test.
  auto startSheet = strategy->startBlocking(context(), profile,
                                            c.forceStart ? std::optional(true) : std::nullopt);
  if (c.startCode) give(startSheet, *c.startCode);
  // Ends the test if the setup did not produce a session, as started[0] is read next and the stop
  // checks would mean nothing.
  ASSERT_EQ(reports.started.size(), 1u);
  auto session = reports.started[0];
  if (c.pausedAtRequest) {
    // The monitor extension started the pause and the controller mirrored it on the model.
    DeviceActivityCenterUtil::schedulePauseTimerActivity(*profile);
    // The registered activity and the start time on the model are set together, so the session
    // counts as paused whichever of the two is consulted.
    session->setPauseStartTime(foundation::Clock::now());
  }
  // Recorded instead of assumed true: a timer session has no restrictions at this point, so a
  // refused stop such as NFCTimer_UnlistedTag must leave them off.
  const bool restrictedBefore = restrictionsApplied();
  // Taken after the pause has been set up, so that step does not count as a change made by the
  // stop.
  const auto sharedBefore = SharedData::activeScheduleSession();
  // Drops the "started" event so that a row can name the stop's events exactly. The session
  // pointer was copied out above because the started list goes too, and the callbacks are
  // connected again before the stop is requested.
  reports = Reports();
  reports.wire(*strategy);

  // For the Manual and ShortcutTimer rows the session is already over when this returns; the
  // others wait here for a code.
  auto sheet = strategy->stopBlocking(context(), session);
  std::string prompt;
  // A sheet means the camera, and no sheet from a strategy that uses NFC means the reader. With
  // neither, the prompt stays empty, which is what the rows for a stop by button expect.
  if (sheet) {
    const auto& scanner = sheetAs<CodeScannerSheet>(sheet);
    prompt = scanner.heading + " / " + scanner.subtitle;
    EXPECT_FALSE(scanner.simulatedData);
  } else if (strategy->usesNFC()) {
    // The latest prompt is the one that belongs to this request; a session started by tag has used
    // the reader before.
    prompt = scanner().prompts.back();
  }
  // Compared before the answer is given, so the pause rows also prove that the wording tells the
  // user whether the scan will pause or stop.
  EXPECT_EQ(prompt, c.prompt);

  switch (c.answer) {
    case Answer::code:
      give(sheet, c.stopCode);
      break;
    case Answer::cancel:
      scanner().cancel();
      // Runs whatever the cancel has queued, so that a late report would reach the events before
      // they are expected to be empty.
      drain();
      break;
    case Answer::cameraFails:
      // The message passes through unchanged: "No camera" given here must come back as "error: No
      // camera".
      failScan(sheet, c.stopCode);
      drain();
      break;
    // Nothing is given or drained, so the session must have ended within stopBlocking itself.
    case Answer::none:
      break;
  }

  if (c.outcome == "ended") {
    // A stop that ends the session may report nothing else, not even an error ahead of the end.
    // The check is fatal because ended[0] is read next.
    ASSERT_EQ(reports.events, std::vector<std::string>{"ended"});
    EXPECT_EQ(reports.ended[0], profile);
    EXPECT_TRUE(session->endTime());
    EXPECT_TRUE(runningSessions().empty());
    EXPECT_FALSE(SharedData::activeScheduleSession());
    EXPECT_FALSE(restrictionsApplied());
    // Matters for the rows that end during a pause: the activity registered in the setup has to go
    // with the session, or it would outlive it.
    EXPECT_FALSE(pauseRegistered(*profile));
    // The stop saves its own result, whereas a start leaves saving to the caller, as the start
    // test checks with a second container.
    EXPECT_FALSE(context().hasChanges()) << "the ended session is saved";
  } else {
    // An empty outcome stands for no event at all, as after a cancelled reader, which is neither
    // an error nor an end. The empty vector names its type because there is no element to deduce
    // it from.
    EXPECT_EQ(reports.events,
              c.outcome.empty() ? std::vector<std::string>{} : std::vector{c.outcome});
    EXPECT_FALSE(session->endTime());
    // Holds for "paused" too: the strategy does not touch the shared session when it accepts a
    // code for a pause.
    EXPECT_EQ(SharedData::activeScheduleSession(), sharedBefore);
    // Also holds for "paused": at this point the pause is registered but the restrictions have not
    // been lifted by the strategy.
    EXPECT_EQ(restrictionsApplied(), restrictedBefore);
    // True if this stop registered the pause or the setup had already done so. For
    // NFCPause_UnlistedTag neither applies, so a refused tag must not register one.
    EXPECT_EQ(pauseRegistered(*profile), c.outcome == "paused" || c.pausedAtRequest);
  }
}

// Builds the list for the common case of a single item. The ShortcutTimer row writes its list out
// because it needs one item of each kind.
std::vector<std::pair<Type, std::string>> nfcItem(std::string code) {
  return {{Type::nfc, std::move(code)}};
}
// The QR counterpart. Given to an NFC strategy, it supplies the item of the wrong kind that must
// not affect the stop.
std::vector<std::pair<Type, std::string>> qrItem(std::string code) {
  return {{Type::qrCode, std::move(code)}};
}

// Two ways of comparing codes meet in this table. Against the starting code the match is exact:
// 04a1b2 does not stop a session started with 04A1B2, nor does BOOK-42 with a leading space.
// Against listed items the code is trimmed first, so CAFE01 with spaces around it is accepted.
// Once items of the strategy's kind are listed they replace the starting code, which is then
// refused unless it is listed too. Where no starting code is required and no such items exist,
// whatever is scanned is accepted.
INSTANTIATE_TEST_SUITE_P(
    EveryStrategy, StopCases,
    ::testing::Values(
        // Manual: no check at all.
        StopCase{.name = "Manual_StopsWithoutAnyCodeDespiteItems",
                 .make = maker<ManualBlockingStrategy>(),
                 .strategyId = "ManualBlockingStrategy",
                 .items = nfcItem("CAFE01"),
                 .prompt = "",
                 .answer = Answer::none,
                 .outcome = "ended"},

        // NFC Tags: the profile's NFC items, else the very tag that started the session.
        StopCase{.name = "NFCTags_SameTag",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "04A1B2",
                 .outcome = "ended"},
        StopCase{.name = "NFCTags_OtherTag",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "04A1B3",
                 .outcome = "error: You must scan the original tag to stop focus"},
        StopCase{.name = "NFCTags_SameCodeIsComparedExactly",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "04a1b2",
                 .outcome = "error: You must scan the original tag to stop focus"},
        StopCase{.name = "NFCTags_ItemsOverruleTheStartingTag",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "04A1B2",
                 .outcome = "error: " + kNFCItemRefusal},
        StopCase{.name = "NFCTags_ListedTagMatchesTrimmed",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = " CAFE01 ",
                 .outcome = "ended"},
        StopCase{.name = "NFCTags_ItemsOfTheOtherKindDoNotCount",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .items = qrItem("BOOK-42"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "BOOK-42",
                 .outcome = "error: You must scan the original tag to stop focus"},
        StopCase{.name = "NFCTags_ForceStartedAcceptsAnyTag",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .forceStart = true,
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "FFFF",
                 .outcome = "ended"},
        StopCase{.name = "NFCTags_CancelledReaderReportsNothing",
                 .make = maker<NFCBlockingStrategy>(),
                 .strategyId = "NFCBlockingStrategy",
                 .startCode = "04A1B2",
                 .prompt = kNFCPrompt,
                 .answer = Answer::cancel,
                 .outcome = ""},

        // QR Code/Barcode: the same rules with the camera.
        StopCase{.name = "QRCode_SameCode",
                 .make = maker<QRCodeBlockingStrategy>(),
                 .strategyId = "QRCodeBlockingStrategy",
                 .startCode = "BOOK-42",
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "BOOK-42",
                 .outcome = "ended"},
        StopCase{.name = "QRCode_CodeWithASpace",
                 .make = maker<QRCodeBlockingStrategy>(),
                 .strategyId = "QRCodeBlockingStrategy",
                 .startCode = "BOOK-42",
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = " BOOK-42",
                 .outcome = "error: You must scan the original QR code to stop focus"},
        StopCase{.name = "QRCode_UnlistedCode",
                 .make = maker<QRCodeBlockingStrategy>(),
                 .strategyId = "QRCodeBlockingStrategy",
                 .startCode = "BOOK-42",
                 .items = qrItem("LOCKER-7"),
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "BOOK-42",
                 .outcome = "error: " + kQRItemRefusal},
        StopCase{.name = "QRCode_ListedCode",
                 .make = maker<QRCodeBlockingStrategy>(),
                 .strategyId = "QRCodeBlockingStrategy",
                 .startCode = "BOOK-42",
                 .items = qrItem("LOCKER-7"),
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "LOCKER-7",
                 .outcome = "ended"},
        StopCase{.name = "QRCode_FailedScan",
                 .make = maker<QRCodeBlockingStrategy>(),
                 .strategyId = "QRCodeBlockingStrategy",
                 .startCode = "BOOK-42",
                 .prompt = kQRStopPrompt,
                 .answer = Answer::cameraFails,
                 .stopCode = "Camera access is denied.",
                 .outcome = "error: Camera access is denied."},

        // Start in the app, stop with any code unless items of the kind are listed.
        StopCase{.name = "NFCManual_AnyTag",
                 .make = maker<NFCManualBlockingStrategy>(),
                 .strategyId = "NFCManualBlockingStrategy",
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "ended"},
        StopCase{.name = "NFCManual_UnlistedTag",
                 .make = maker<NFCManualBlockingStrategy>(),
                 .strategyId = "NFCManualBlockingStrategy",
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "error: " + kNFCItemRefusal},
        StopCase{.name = "NFCManual_OnlyQRItems",
                 .make = maker<NFCManualBlockingStrategy>(),
                 .strategyId = "NFCManualBlockingStrategy",
                 .items = qrItem("LOCKER-7"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "ended"},
        StopCase{.name = "NFCManual_CancelledReader",
                 .make = maker<NFCManualBlockingStrategy>(),
                 .strategyId = "NFCManualBlockingStrategy",
                 .prompt = kNFCPrompt,
                 .answer = Answer::cancel,
                 .outcome = ""},
        StopCase{.name = "QRManual_AnyCode",
                 .make = maker<QRManualBlockingStrategy>(),
                 .strategyId = "QRManualBlockingStrategy",
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "anything",
                 .outcome = "ended"},
        StopCase{.name = "QRManual_UnlistedCode",
                 .make = maker<QRManualBlockingStrategy>(),
                 .strategyId = "QRManualBlockingStrategy",
                 .items = qrItem("LOCKER-7"),
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "LOCKER-8",
                 .outcome = "error: " + kQRItemRefusal},
        StopCase{.name = "QRManual_FailedScan",
                 .make = maker<QRManualBlockingStrategy>(),
                 .strategyId = "QRManualBlockingStrategy",
                 .prompt = kQRStopPrompt,
                 .answer = Answer::cameraFails,
                 .stopCode = "No camera",
                 .outcome = "error: No camera"},

        // Timers stop early under the same rules; Timer + Manual with the button alone.
        StopCase{.name = "NFCTimer_AnyTag",
                 .make = maker<NFCTimerBlockingStrategy>(),
                 .strategyId = "NFCTimerBlockingStrategy",
                 .strategyData = kTimerData,
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "ended"},
        StopCase{.name = "NFCTimer_UnlistedTag",
                 .make = maker<NFCTimerBlockingStrategy>(),
                 .strategyId = "NFCTimerBlockingStrategy",
                 .strategyData = kTimerData,
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "error: " + kNFCItemRefusal},
        StopCase{.name = "QRTimer_UnlistedCode",
                 .make = maker<QRTimerBlockingStrategy>(),
                 .strategyId = "QRTimerBlockingStrategy",
                 .strategyData = kTimerData,
                 .items = qrItem("LOCKER-7"),
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "LOCKER-8",
                 .outcome = "error: " + kQRItemRefusal},
        StopCase{.name = "QRTimer_ListedCode",
                 .make = maker<QRTimerBlockingStrategy>(),
                 .strategyId = "QRTimerBlockingStrategy",
                 .strategyData = kTimerData,
                 .items = qrItem("LOCKER-7"),
                 .prompt = kQRStopPrompt,
                 .answer = Answer::code,
                 .stopCode = "LOCKER-7",
                 .outcome = "ended"},
        StopCase{.name = "ShortcutTimer_StopButtonDespiteItems",
                 .make = maker<ShortcutTimerBlockingStrategy>(),
                 .strategyId = "ShortcutTimerBlockingStrategy",
                 .strategyData = kTimerData,
                 .items = {{Type::nfc, "CAFE01"}, {Type::qrCode, "LOCKER-7"}},
                 .prompt = "",
                 .answer = Answer::none,
                 .outcome = "ended"},

        // Pause timers: a code pauses a running session and ends a paused one.
        StopCase{.name = "NFCPause_TagPauses",
                 .make = maker<NFCPauseTimerBlockingStrategy>(),
                 .strategyId = "NFCPauseTimerBlockingStrategy",
                 .strategyData = kPauseData,
                 .prompt = kNFCPrompt + " - Pause",
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "paused"},
        StopCase{.name = "NFCPause_TagDuringPauseEnds",
                 .make = maker<NFCPauseTimerBlockingStrategy>(),
                 .strategyId = "NFCPauseTimerBlockingStrategy",
                 .strategyData = kPauseData,
                 .pausedAtRequest = true,
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "ended"},
        StopCase{.name = "NFCPause_UnlistedTag",
                 .make = maker<NFCPauseTimerBlockingStrategy>(),
                 .strategyId = "NFCPauseTimerBlockingStrategy",
                 .strategyData = kPauseData,
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt + " - Pause",
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "error: " + kNFCItemRefusal},
        StopCase{
            .name = "QRPause_CodePauses",
            .make = maker<QRPauseTimerBlockingStrategy>(),
            .strategyId = "QRPauseTimerBlockingStrategy",
            .strategyData = kPauseData,
            .prompt =
                "Scan to pause / Point your camera at a QR code to temporarily pause this profile.",
            .answer = Answer::code,
            .stopCode = "x",
            .outcome = "paused"},
        StopCase{
            .name = "QRPause_CodeDuringPauseEnds",
            .make = maker<QRPauseTimerBlockingStrategy>(),
            .strategyId = "QRPauseTimerBlockingStrategy",
            .strategyData = kPauseData,
            .pausedAtRequest = true,
            .prompt = "Scan to stop / Point your camera at a QR code to fully stop this profile.",
            .answer = Answer::code,
            .stopCode = "x",
            .outcome = "ended"},
        StopCase{
            .name = "QRPause_FailedScan",
            .make = maker<QRPauseTimerBlockingStrategy>(),
            .strategyId = "QRPauseTimerBlockingStrategy",
            .strategyData = kPauseData,
            .prompt =
                "Scan to pause / Point your camera at a QR code to temporarily pause this profile.",
            .answer = Answer::cameraFails,
            .stopCode = "No camera",
            .outcome = "error: No camera"},

        // Temporary access: items of the kind, with its own refusal texts.
        StopCase{.name = "NFCSoftUnblock_AnyTag",
                 .make = maker<NFCSoftUnblockBlockingStrategy>(),
                 .strategyId = "NFCSoftUnblockBlockingStrategy",
                 .strategyData = kAccessData,
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "ended"},
        StopCase{.name = "NFCSoftUnblock_UnlistedTag",
                 .make = maker<NFCSoftUnblockBlockingStrategy>(),
                 .strategyId = "NFCSoftUnblockBlockingStrategy",
                 .strategyData = kAccessData,
                 .items = nfcItem("CAFE01"),
                 .prompt = kNFCPrompt,
                 .answer = Answer::code,
                 .stopCode = "0BEEF0",
                 .outcome = "error: This NFC tag can't stop this profile."},
        StopCase{
            .name = "QRSoftUnblock_UnlistedCode",
            .make = maker<QRSoftUnblockBlockingStrategy>(),
            .strategyId = "QRSoftUnblockBlockingStrategy",
            .strategyData = kAccessData,
            .items = qrItem("LOCKER-7"),
            .prompt =
                "Scan to stop / Point your camera at a QR code or barcode to stop this profile.",
            .answer = Answer::code,
            .stopCode = "LOCKER-8",
            .outcome = "error: This QR code or barcode can't stop this profile."},
        StopCase{
            .name = "QRSoftUnblock_ListedCode",
            .make = maker<QRSoftUnblockBlockingStrategy>(),
            .strategyId = "QRSoftUnblockBlockingStrategy",
            .strategyData = kAccessData,
            .items = qrItem("LOCKER-7"),
            .prompt =
                "Scan to stop / Point your camera at a QR code or barcode to stop this profile.",
            .answer = Answer::code,
            .stopCode = "LOCKER-7",
            .outcome = "ended"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace murvi::testing
