/*
 * Checks small pieces the strategies rely on: the NFC prompt text, where a reader comes from,
 * which text of a scanned tag counts as its code, and the default settings of each start-settings
 * kind. The reader tests change one factory held by NFCScannerUtil itself, so each sets the state
 * it needs instead of relying on test order. The settings tests compare parsed JSON, so key order
 * and spacing do not matter.
 */
#include <gtest/gtest.h>

#include "core/model/soft_unblock_strategy_data.h"
#include "core/strategies/nfc_scanner_util.h"
#include "core/strategies/strategy_start_settings_kind.h"
#include "fake_nfc_scanner.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace {

using platform::foundation::Json;

// Absent data gets a marker of its own, so it cannot be mistaken for present but empty data.
std::string text(const std::optional<platform::foundation::Data>& data) {
  return data ? std::string(data->begin(), data->end()) : std::string("<absent>");
}

TEST(NFCScannerUtil, PromptNamesTheProfileAfterTheFixedPrefix) {
  EXPECT_EQ(NFCScannerUtil::alertMessage("Work - Pause"),
            "Hold your iPhone near an NFC tag to trigger Work - Pause");
  EXPECT_EQ(NFCScannerUtil::alertMessage(""), "Hold your iPhone near an NFC tag to trigger ");
}

TEST(NFCScannerUtil, WithoutAnInstalledReaderEveryScanReportsThatNFCIsUnavailable) {
  // Clears whatever factory an earlier test may have left; make() must still return a usable
  // scanner, which reports the problem only when scan() is called.
  NFCScannerUtil::setFactory(nullptr);
  auto scanner = NFCScannerUtil::make();
  std::vector<std::string> errors;
  bool scanned = false;
  scanner->onError = [&](const std::string& message) { errors.push_back(message); };
  scanner->onTagScanned = [&](const NFCResult&) { scanned = true; };
  scanner->scan("Work");
  EXPECT_EQ(errors, std::vector<std::string>{"NFC scanning not available on this device"});
  EXPECT_FALSE(scanned);

  // No error callback installed: the failure is dropped, nothing throws.
  scanner->onError.reset();
  EXPECT_NO_THROW(scanner->scan("Work"));
}

TEST(NFCScannerUtil, ReadersComeFromTheInstalledFactory) {
  int made = 0;
  NFCScannerUtil::setFactory([&] {
    ++made;
    return std::make_unique<testing::FakeNFCScanner>();
  });
  auto scanner = NFCScannerUtil::make();
  // The factory captures the local counter by reference, so it is removed before the test ends.
  // The scanner already made is owned here and is unaffected.
  NFCScannerUtil::setFactory(nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_NE(dynamic_cast<testing::FakeNFCScanner*>(scanner.get()), nullptr);
}

TEST(NFCResult, TheCodeIsTheProfileLinkWhenPresentElseTheIdentifier) {
  // The identifier serves only as the fallback: with both present, as in the second check, the
  // link wins.
  EXPECT_EQ((NFCResult{"04A23B91", std::nullopt, {}}.code()), "04A23B91");
  EXPECT_EQ((NFCResult{"04A23B91", "https://murvi.app/profile/1", {}}.code()),
            "https://murvi.app/profile/1");
}

TEST(StrategyStartSettingsKind, DefaultSettingsOfEachKind) {
  EXPECT_EQ(Json::parse(text(defaultStrategyData(StrategyStartSettingsKind::timer))),
            Json::parse(R"({"durationInMinutes":60,"hideStopButton":false})"));
  EXPECT_EQ(Json::parse(text(defaultStrategyData(StrategyStartSettingsKind::pauseTimer))),
            Json::parse(R"({"pauseDurationInMinutes":15})"));
  // No reset key at all, not a null one.
  EXPECT_EQ(Json::parse(text(defaultStrategyData(StrategyStartSettingsKind::temporaryAccess))),
            Json::parse(R"({"accessDurationInMinutes":15,"maximumUnblockCount":3})"));
}

TEST(StrategyStartSettingsKind, RawValuesRoundTripAndUnknownTextsGiveNone) {
  for (auto kind : {StrategyStartSettingsKind::timer, StrategyStartSettingsKind::pauseTimer,
                    StrategyStartSettingsKind::temporaryAccess}) {
    EXPECT_EQ(strategyStartSettingsKindFromRawValue(rawValue(kind)), kind);
  }
  EXPECT_EQ(rawValue(StrategyStartSettingsKind::pauseTimer), "pauseTimer");
  // Text that matches no kind must give an empty result, not some default kind.
  EXPECT_FALSE(strategyStartSettingsKindFromRawValue("Timer"));
  EXPECT_FALSE(strategyStartSettingsKindFromRawValue(""));
}

}  // namespace
}  // namespace murvi
