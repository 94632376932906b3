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
template <class T>
Maker maker() {
  return [] { return std::unique_ptr<BlockingStrategy>(std::make_unique<T>()); };
}

const std::string kTimerData = R"({"durationInMinutes":30,"hideStopButton":false})";
const std::string kPauseData = R"({"pauseDurationInMinutes":20})";
const std::string kAccessData = R"({"accessDurationInMinutes":10,"maximumUnblockCount":2})";

const std::string kNFCItemRefusal =
    "This NFC tag is not allowed to unblock this profile. Physical unblock setting is on for this "
    "profile";
const std::string kQRItemRefusal =
    "This QR code is not allowed to unblock this profile. Physical unblock setting is on for this "
    "profile";
const std::string kNFCPrompt = "Hold your iPhone near an NFC tag to trigger Deep Work";
const std::string kQRStopPrompt =
    "Scan to stop / Point your camera at a QR code to deactivate a profile.";

// ---------------------------------------------------------------------------------------------
// Starting

struct StartCase {
  std::string name;
  Maker make;
  std::string strategyId;
  std::optional<std::string> strategyData;
  std::optional<std::string> startCode;  // read after the request (NFC tag or camera)
  std::string tag;
  bool restrictionsInApp;  // false: the strategy-timer interval's start handler applies them
  bool registersTimer;
  bool savesAllowance;
};

class StartCases : public StrategyTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartCases, StartsTheSessionAsItsFamilyDoes) {
  const auto& c = GetParam();
  auto strategy = c.make();
  reports.wire(*strategy);
  auto profile = addProfile(c.strategyId, c.strategyData);

  auto sheet = strategy->startBlocking(context(), profile, std::nullopt);
  if (c.startCode) {
    // Until a code is read nothing exists.
    EXPECT_TRUE(reports.events.empty());
    EXPECT_FALSE(SharedData::activeScheduleSession());
    EXPECT_FALSE(restrictionsApplied());
    give(sheet, *c.startCode);
  } else {
    EXPECT_FALSE(sheet) << "settings stored and not asked for: no sheet";
  }

  ASSERT_EQ(reports.events, std::vector<std::string>{"started"});
  auto session = reports.started[0];
  EXPECT_EQ(session->tag(), c.tag);
  EXPECT_FALSE(session->forceStarted());
  EXPECT_EQ(session->blockedProfile(), profile);
  EXPECT_EQ(runningSessions(), std::vector{session});
  EXPECT_EQ(SharedData::activeScheduleSession(), session->snapshot());
  EXPECT_EQ(restrictionsApplied(), c.restrictionsInApp);
  EXPECT_EQ(strategyTimerRegistered(*profile), c.registersTimer);
  auto allowance = SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now());
  EXPECT_EQ(allowance.has_value(), c.savesAllowance);
  if (allowance) {
    EXPECT_EQ(allowance->sessionId, session->id());
  }

  // The strategy leaves saving to its caller: another container of the store sees no session.
  auto other = openModelContainer();
  EXPECT_TRUE(other->mainContext().fetch<BlockedProfileSession>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStrategy, StartCases,
    ::testing::Values(StartCase{"Manual",
                                maker<ManualBlockingStrategy>(),
                                "ManualBlockingStrategy",
                                {},
                                {},
                                "ManualBlockingStrategy",
                                true,
                                false,
                                false},
                      StartCase{"NFCTags",
                                maker<NFCBlockingStrategy>(),
                                "NFCBlockingStrategy",
                                {},
                                "04A1B2",
                                "04A1B2",
                                true,
                                false,
                                false},
                      StartCase{"QRCode",
                                maker<QRCodeBlockingStrategy>(),
                                "QRCodeBlockingStrategy",
                                {},
                                "BOOK-42",
                                "BOOK-42",
                                true,
                                false,
                                false},
                      StartCase{"NFCManual",
                                maker<NFCManualBlockingStrategy>(),
                                "NFCManualBlockingStrategy",
                                {},
                                {},
                                "ManualBlockingStrategy",
                                true,
                                false,
                                false},
                      StartCase{"QRManual",
                                maker<QRManualBlockingStrategy>(),
                                "QRManualBlockingStrategy",
                                {},
                                {},
                                "ManualBlockingStrategy",
                                true,
                                false,
                                false},
                      StartCase{"NFCTimer",
                                maker<NFCTimerBlockingStrategy>(),
                                "NFCTimerBlockingStrategy",
                                kTimerData,
                                {},
                                "NFCTimerBlockingStrategy",
                                false,
                                true,
                                false},
                      StartCase{"QRTimer",
                                maker<QRTimerBlockingStrategy>(),
                                "QRTimerBlockingStrategy",
                                kTimerData,
                                {},
                                "QRTimerBlockingStrategy",
                                false,
                                true,
                                false},
                      // Tagged with the profile's own identifier, whatever strategy object runs it.
                      StartCase{"ShortcutTimer",
                                maker<ShortcutTimerBlockingStrategy>(),
                                "NFCTimerBlockingStrategy",
                                kTimerData,
                                {},
                                "NFCTimerBlockingStrategy",
                                false,
                                true,
                                false},
                      StartCase{"NFCPauseTimer",
                                maker<NFCPauseTimerBlockingStrategy>(),
                                "NFCPauseTimerBlockingStrategy",
                                kPauseData,
                                {},
                                "NFCPauseTimerBlockingStrategy",
                                true,
                                false,
                                false},
                      StartCase{"QRPauseTimer",
                                maker<QRPauseTimerBlockingStrategy>(),
                                "QRPauseTimerBlockingStrategy",
                                kPauseData,
                                {},
                                "QRPauseTimerBlockingStrategy",
                                true,
                                false,
                                false},
                      StartCase{"NFCSoftUnblock",
                                maker<NFCSoftUnblockBlockingStrategy>(),
                                "NFCSoftUnblockBlockingStrategy",
                                kAccessData,
                                {},
                                "NFCSoftUnblockBlockingStrategy",
                                true,
                                false,
                                true},
                      StartCase{"QRSoftUnblock",
                                maker<QRSoftUnblockBlockingStrategy>(),
                                "QRSoftUnblockBlockingStrategy",
                                kAccessData,
                                {},
                                "QRSoftUnblockBlockingStrategy",
                                true,
                                false,
                                true}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Stopping

enum class Answer { code, cancel, cameraFails, none };

struct StopCase {
  std::string name;
  Maker make;
  std::string strategyId;
  std::optional<std::string> strategyData;
  std::optional<std::string> startCode;
  bool forceStart;
  std::vector<std::pair<Type, std::string>> items;
  bool pausedAtRequest;
  std::string prompt;  // NFC reader prompt, or the camera sheet's "heading / subtitle"
  Answer answer;
  std::string stopCode;
  std::string outcome;  // "ended", "paused", "error: ...", or "" for nothing at all
};

class StopCases : public StrategyTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopCases, AcceptsOrRefusesTheCodeAsItsFamilyDoes) {
  const auto& c = GetParam();
  auto strategy = c.make();
  reports.wire(*strategy);
  auto profile = addProfile(c.strategyId, c.strategyData);
  for (const auto& [type, code] : c.items) addItem(profile, type, code);

  auto startSheet = strategy->startBlocking(context(), profile,
                                            c.forceStart ? std::optional(true) : std::nullopt);
  if (c.startCode) give(startSheet, *c.startCode);
  ASSERT_EQ(reports.started.size(), 1u);
  auto session = reports.started[0];
  if (c.pausedAtRequest) {
    // The monitor extension started the pause and the controller mirrored it on the model.
    DeviceActivityCenterUtil::schedulePauseTimerActivity(*profile);
    session->setPauseStartTime(foundation::Clock::now());
  }
  const bool restrictedBefore = restrictionsApplied();
  const auto sharedBefore = SharedData::activeScheduleSession();
  reports = Reports();
  reports.wire(*strategy);

  auto sheet = strategy->stopBlocking(context(), session);
  std::string prompt;
  if (sheet) {
    const auto& scanner = sheetAs<CodeScannerSheet>(sheet);
    prompt = scanner.heading + " / " + scanner.subtitle;
    EXPECT_FALSE(scanner.simulatedData);
  } else if (strategy->usesNFC()) {
    prompt = scanner().prompts.back();
  }
  EXPECT_EQ(prompt, c.prompt);

  switch (c.answer) {
    case Answer::code:
      give(sheet, c.stopCode);
      break;
    case Answer::cancel:
      scanner().cancel();
      drain();
      break;
    case Answer::cameraFails:
      failScan(sheet, c.stopCode);
      drain();
      break;
    case Answer::none:
      break;
  }

  if (c.outcome == "ended") {
    ASSERT_EQ(reports.events, std::vector<std::string>{"ended"});
    EXPECT_EQ(reports.ended[0], profile);
    EXPECT_TRUE(session->endTime());
    EXPECT_TRUE(runningSessions().empty());
    EXPECT_FALSE(SharedData::activeScheduleSession());
    EXPECT_FALSE(restrictionsApplied());
    EXPECT_FALSE(pauseRegistered(*profile));
    EXPECT_FALSE(context().hasChanges()) << "the ended session is saved";
  } else {
    EXPECT_EQ(reports.events,
              c.outcome.empty() ? std::vector<std::string>{} : std::vector{c.outcome});
    EXPECT_FALSE(session->endTime());
    EXPECT_EQ(SharedData::activeScheduleSession(), sharedBefore);
    EXPECT_EQ(restrictionsApplied(), restrictedBefore);
    EXPECT_EQ(pauseRegistered(*profile), c.outcome == "paused" || c.pausedAtRequest);
  }
}

std::vector<std::pair<Type, std::string>> nfcItem(std::string code) {
  return {{Type::nfc, std::move(code)}};
}
std::vector<std::pair<Type, std::string>> qrItem(std::string code) {
  return {{Type::qrCode, std::move(code)}};
}

INSTANTIATE_TEST_SUITE_P(
    EveryStrategy, StopCases,
    ::testing::Values(
        // Manual: no check at all.
        StopCase{"Manual_StopsWithoutAnyCodeDespiteItems",
                 maker<ManualBlockingStrategy>(),
                 "ManualBlockingStrategy",
                 {},
                 {},
                 false,
                 nfcItem("CAFE01"),
                 false,
                 "",
                 Answer::none,
                 "",
                 "ended"},

        // NFC Tags: the profile's NFC items, else the very tag that started the session.
        StopCase{"NFCTags_SameTag",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "04A1B2",
                 "ended"},
        StopCase{"NFCTags_OtherTag",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "04A1B3",
                 "error: You must scan the original tag to stop focus"},
        StopCase{"NFCTags_SameCodeIsComparedExactly",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "04a1b2",
                 "error: You must scan the original tag to stop focus"},
        StopCase{"NFCTags_ItemsOverruleTheStartingTag",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "04A1B2",
                 "error: " + kNFCItemRefusal},
        StopCase{"NFCTags_ListedTagMatchesTrimmed",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 " CAFE01 ",
                 "ended"},
        StopCase{"NFCTags_ItemsOfTheOtherKindDoNotCount",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 qrItem("BOOK-42"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "BOOK-42",
                 "error: You must scan the original tag to stop focus"},
        StopCase{"NFCTags_ForceStartedAcceptsAnyTag",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 true,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "FFFF",
                 "ended"},
        StopCase{"NFCTags_CancelledReaderReportsNothing",
                 maker<NFCBlockingStrategy>(),
                 "NFCBlockingStrategy",
                 {},
                 "04A1B2",
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::cancel,
                 "",
                 ""},

        // QR Code/Barcode: the same rules with the camera.
        StopCase{"QRCode_SameCode",
                 maker<QRCodeBlockingStrategy>(),
                 "QRCodeBlockingStrategy",
                 {},
                 "BOOK-42",
                 false,
                 {},
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "BOOK-42",
                 "ended"},
        StopCase{"QRCode_CodeWithASpace",
                 maker<QRCodeBlockingStrategy>(),
                 "QRCodeBlockingStrategy",
                 {},
                 "BOOK-42",
                 false,
                 {},
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 " BOOK-42",
                 "error: You must scan the original QR code to stop focus"},
        StopCase{"QRCode_UnlistedCode",
                 maker<QRCodeBlockingStrategy>(),
                 "QRCodeBlockingStrategy",
                 {},
                 "BOOK-42",
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "BOOK-42",
                 "error: " + kQRItemRefusal},
        StopCase{"QRCode_ListedCode",
                 maker<QRCodeBlockingStrategy>(),
                 "QRCodeBlockingStrategy",
                 {},
                 "BOOK-42",
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "LOCKER-7",
                 "ended"},
        StopCase{"QRCode_FailedScan",
                 maker<QRCodeBlockingStrategy>(),
                 "QRCodeBlockingStrategy",
                 {},
                 "BOOK-42",
                 false,
                 {},
                 false,
                 kQRStopPrompt,
                 Answer::cameraFails,
                 "Camera access is denied.",
                 "error: Camera access is denied."},

        // Start in the app, stop with any code unless items of the kind are listed.
        StopCase{"NFCManual_AnyTag",
                 maker<NFCManualBlockingStrategy>(),
                 "NFCManualBlockingStrategy",
                 {},
                 {},
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "ended"},
        StopCase{"NFCManual_UnlistedTag",
                 maker<NFCManualBlockingStrategy>(),
                 "NFCManualBlockingStrategy",
                 {},
                 {},
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "error: " + kNFCItemRefusal},
        StopCase{"NFCManual_OnlyQRItems",
                 maker<NFCManualBlockingStrategy>(),
                 "NFCManualBlockingStrategy",
                 {},
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "ended"},
        StopCase{"NFCManual_CancelledReader",
                 maker<NFCManualBlockingStrategy>(),
                 "NFCManualBlockingStrategy",
                 {},
                 {},
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::cancel,
                 "",
                 ""},
        StopCase{"QRManual_AnyCode",
                 maker<QRManualBlockingStrategy>(),
                 "QRManualBlockingStrategy",
                 {},
                 {},
                 false,
                 {},
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "anything",
                 "ended"},
        StopCase{"QRManual_UnlistedCode",
                 maker<QRManualBlockingStrategy>(),
                 "QRManualBlockingStrategy",
                 {},
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "LOCKER-8",
                 "error: " + kQRItemRefusal},
        StopCase{"QRManual_FailedScan",
                 maker<QRManualBlockingStrategy>(),
                 "QRManualBlockingStrategy",
                 {},
                 {},
                 false,
                 {},
                 false,
                 kQRStopPrompt,
                 Answer::cameraFails,
                 "No camera",
                 "error: No camera"},

        // Timers stop early under the same rules; Timer + Manual with the button alone.
        StopCase{"NFCTimer_AnyTag",
                 maker<NFCTimerBlockingStrategy>(),
                 "NFCTimerBlockingStrategy",
                 kTimerData,
                 {},
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "ended"},
        StopCase{"NFCTimer_UnlistedTag",
                 maker<NFCTimerBlockingStrategy>(),
                 "NFCTimerBlockingStrategy",
                 kTimerData,
                 {},
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "error: " + kNFCItemRefusal},
        StopCase{"QRTimer_UnlistedCode",
                 maker<QRTimerBlockingStrategy>(),
                 "QRTimerBlockingStrategy",
                 kTimerData,
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "LOCKER-8",
                 "error: " + kQRItemRefusal},
        StopCase{"QRTimer_ListedCode",
                 maker<QRTimerBlockingStrategy>(),
                 "QRTimerBlockingStrategy",
                 kTimerData,
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 kQRStopPrompt,
                 Answer::code,
                 "LOCKER-7",
                 "ended"},
        StopCase{"ShortcutTimer_StopButtonDespiteItems",
                 maker<ShortcutTimerBlockingStrategy>(),
                 "ShortcutTimerBlockingStrategy",
                 kTimerData,
                 {},
                 false,
                 {{Type::nfc, "CAFE01"}, {Type::qrCode, "LOCKER-7"}},
                 false,
                 "",
                 Answer::none,
                 "",
                 "ended"},

        // Pause timers: a code pauses a running session and ends a paused one.
        StopCase{"NFCPause_TagPauses",
                 maker<NFCPauseTimerBlockingStrategy>(),
                 "NFCPauseTimerBlockingStrategy",
                 kPauseData,
                 {},
                 false,
                 {},
                 false,
                 kNFCPrompt + " - Pause",
                 Answer::code,
                 "0BEEF0",
                 "paused"},
        StopCase{"NFCPause_TagDuringPauseEnds",
                 maker<NFCPauseTimerBlockingStrategy>(),
                 "NFCPauseTimerBlockingStrategy",
                 kPauseData,
                 {},
                 false,
                 {},
                 true,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "ended"},
        StopCase{"NFCPause_UnlistedTag",
                 maker<NFCPauseTimerBlockingStrategy>(),
                 "NFCPauseTimerBlockingStrategy",
                 kPauseData,
                 {},
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt + " - Pause",
                 Answer::code,
                 "0BEEF0",
                 "error: " + kNFCItemRefusal},
        StopCase{
            "QRPause_CodePauses",
            maker<QRPauseTimerBlockingStrategy>(),
            "QRPauseTimerBlockingStrategy",
            kPauseData,
            {},
            false,
            {},
            false,
            "Scan to pause / Point your camera at a QR code to temporarily pause this profile.",
            Answer::code,
            "x",
            "paused"},
        StopCase{"QRPause_CodeDuringPauseEnds",
                 maker<QRPauseTimerBlockingStrategy>(),
                 "QRPauseTimerBlockingStrategy",
                 kPauseData,
                 {},
                 false,
                 {},
                 true,
                 "Scan to stop / Point your camera at a QR code to fully stop this profile.",
                 Answer::code,
                 "x",
                 "ended"},
        StopCase{
            "QRPause_FailedScan",
            maker<QRPauseTimerBlockingStrategy>(),
            "QRPauseTimerBlockingStrategy",
            kPauseData,
            {},
            false,
            {},
            false,
            "Scan to pause / Point your camera at a QR code to temporarily pause this profile.",
            Answer::cameraFails,
            "No camera",
            "error: No camera"},

        // Temporary access: items of the kind, with its own refusal texts.
        StopCase{"NFCSoftUnblock_AnyTag",
                 maker<NFCSoftUnblockBlockingStrategy>(),
                 "NFCSoftUnblockBlockingStrategy",
                 kAccessData,
                 {},
                 false,
                 {},
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "ended"},
        StopCase{"NFCSoftUnblock_UnlistedTag",
                 maker<NFCSoftUnblockBlockingStrategy>(),
                 "NFCSoftUnblockBlockingStrategy",
                 kAccessData,
                 {},
                 false,
                 nfcItem("CAFE01"),
                 false,
                 kNFCPrompt,
                 Answer::code,
                 "0BEEF0",
                 "error: This NFC tag can't stop this profile."},
        StopCase{"QRSoftUnblock_UnlistedCode",
                 maker<QRSoftUnblockBlockingStrategy>(),
                 "QRSoftUnblockBlockingStrategy",
                 kAccessData,
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 "Scan to stop / Point your camera at a QR code or barcode to stop this profile.",
                 Answer::code,
                 "LOCKER-8",
                 "error: This QR code or barcode can't stop this profile."},
        StopCase{"QRSoftUnblock_ListedCode",
                 maker<QRSoftUnblockBlockingStrategy>(),
                 "QRSoftUnblockBlockingStrategy",
                 kAccessData,
                 {},
                 false,
                 qrItem("LOCKER-7"),
                 false,
                 "Scan to stop / Point your camera at a QR code or barcode to stop this profile.",
                 Answer::code,
                 "LOCKER-7",
                 "ended"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace murvi::testing
