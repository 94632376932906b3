#include "core/model/strategy_catalogue.h"

#include <gtest/gtest.h>

#include "core/strategies/blocking_strategy.h"

namespace murvi {
namespace {

using Tag = BlockingStrategyTag;

// The interface's own answers, without any strategy's behaviour.
class CatalogueOnlyStrategy : public BlockingStrategy {
 public:
  explicit CatalogueOnlyStrategy(std::string_view id) : BlockingStrategy(id) {}
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext&,
                                             std::shared_ptr<BlockedProfiles>,
                                             std::optional<bool>) override {
    return std::nullopt;
  }
  std::optional<StrategySheet> stopBlocking(platform::data::ModelContext&,
                                            std::shared_ptr<BlockedProfileSession>) override {
    return std::nullopt;
  }
};

TEST(StrategyCatalogue, ListsTheTwelveStrategiesInPickerOrderWithTheirTags) {
  const std::vector<std::pair<std::string, std::vector<Tag>>> expected = {
      {"NFCSoftUnblockBlockingStrategy", {Tag::nfc, Tag::manualStart}},
      {"QRSoftUnblockBlockingStrategy", {Tag::qr, Tag::manualStart}},
      {"ManualBlockingStrategy", {Tag::manualStart}},
      {"NFCBlockingStrategy", {Tag::nfc}},
      {"NFCManualBlockingStrategy", {Tag::nfc, Tag::manualStart}},
      {"NFCTimerBlockingStrategy", {Tag::nfc, Tag::timer}},
      {"NFCPauseTimerBlockingStrategy", {Tag::nfc, Tag::pause}},
      {"QRCodeBlockingStrategy", {Tag::qr}},
      {"QRManualBlockingStrategy", {Tag::qr, Tag::manualStart}},
      {"QRTimerBlockingStrategy", {Tag::qr, Tag::timer}},
      {"QRPauseTimerBlockingStrategy", {Tag::qr, Tag::pause}},
      {"ShortcutTimerBlockingStrategy", {Tag::timer, Tag::manualStart}},
  };
  const auto& entries = StrategyCatalogue::entries();
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(entries[i].id, expected[i].first);
    EXPECT_EQ(entries[i].tags(), expected[i].second);
    bool temporaryAccess = entries[i].id.find("SoftUnblock") != std::string::npos;
    EXPECT_EQ(entries[i].allowsTimedBreaks, !temporaryAccess);
    EXPECT_EQ(entries[i].supportsAllowMode, !temporaryAccess);
    EXPECT_EQ(entries[i].startViewPresentationDetents.count(PresentationDetent::medium) == 0,
              temporaryAccess);
    EXPECT_EQ(entries[i].requiresSameCodeToStop,
              entries[i].id == "NFCBlockingStrategy" || entries[i].id == "QRCodeBlockingStrategy");
    EXPECT_EQ(StrategyCatalogue::stickerImageName(entries[i].id), entries[i].stickerImageName);
    EXPECT_NE(entries[i].pickerCategory, BlockingStrategyPickerCategory::moreOptions);
  }
}

TEST(StrategyCatalogue, LookupIsExactAndFallsBackToNFC) {
  EXPECT_EQ(StrategyCatalogue::entryFromId("ManualBlockingStrategy").name, "Manual");
  for (const char* unknown : {"", "manualblockingstrategy", "Nope"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(StrategyCatalogue::entryFromId(unknown).id, "NFCBlockingStrategy");
    EXPECT_EQ(StrategyCatalogue::stickerImageName(std::string(unknown)), "NFCStickerLogo");
  }
  EXPECT_EQ(StrategyCatalogue::entryForProfile(std::nullopt).name, "NFC Tags");
  EXPECT_EQ(StrategyCatalogue::stickerImageName(std::nullopt), "NFCStickerLogo");
  EXPECT_EQ(StrategyCatalogue::stickerImageName("ShortcutTimerBlockingStrategy"), "Manual + Timer");
}

TEST(StrategyCatalogue, CategoriesAndTagsRoundTripTheirRawValues) {
  std::vector<std::string> raw;
  for (auto c : kAllPickerCategories) {
    raw.emplace_back(rawValue(c));
    EXPECT_EQ(pickerCategoryFromRawValue(rawValue(c)), c);
  }
  EXPECT_EQ(raw, (std::vector<std::string>{"mostPopular", "easyToStart", "timers", "forever",
                                           "moreOptions"}));
  EXPECT_EQ(pickerCategoryFromRawValue("MostPopular"), std::nullopt);
  EXPECT_EQ(strategyTagFromRawValue("manualStart"), Tag::manualStart);
  EXPECT_EQ(strategyTagFromRawValue("manual"), std::nullopt);
}

TEST(StrategyCatalogue, EachEntryStatesTemporaryAccessAndTheTitlesOfItsStopControl) {
  struct Row {
    const char* id;
    bool isTemporaryAccess;
    // Running, paused; then the same while the control is locked.
    const char* running;
    const char* paused;
    const char* lockedRunning;
    const char* lockedPaused;
  };
  const std::vector<Row> rows = {
      {"NFCSoftUnblockBlockingStrategy", true, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"QRSoftUnblockBlockingStrategy", true, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"ManualBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"NFCBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"NFCManualBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"NFCTimerBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"NFCPauseTimerBlockingStrategy", false, "Pause", "End", "Pause Locked", "Stop Locked"},
      {"QRCodeBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"QRManualBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"QRTimerBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
      {"QRPauseTimerBlockingStrategy", false, "Pause", "End", "Pause Locked", "Stop Locked"},
      {"ShortcutTimerBlockingStrategy", false, "Stop", "Stop", "Stop Locked", "Stop Locked"},
  };
  ASSERT_EQ(StrategyCatalogue::entries().size(), rows.size());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const auto* entry = StrategyCatalogue::find(row.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->isTemporaryAccess, row.isTemporaryAccess);
    EXPECT_EQ(sessionActionButton(*entry, false, true).title, row.running);
    EXPECT_EQ(sessionActionButton(*entry, true, true).title, row.paused);
    EXPECT_EQ(sessionActionButton(*entry, false, false).title, row.lockedRunning);
    EXPECT_EQ(sessionActionButton(*entry, true, false).title, row.lockedPaused);
  }
}

TEST(BlockingStrategy, StopButtonFollowsPauseModeAndPermission) {
  CatalogueOnlyStrategy plain("ManualBlockingStrategy");
  CatalogueOnlyStrategy pausing("QRPauseTimerBlockingStrategy");
  struct Case {
    const BlockingStrategy* strategy;
    bool canStop, isPaused;
    SessionActionButton expected;
  };
  const std::vector<Case> cases = {
      {&plain, true, false, {"Stop", "stop.fill", std::nullopt}},
      {&plain, true, true, {"Stop", "stop.fill", std::nullopt}},
      {&pausing, true, false, {"Pause", "pause.fill", "PauseStickerIcon"}},
      {&pausing, true, true, {"End", "stop.fill", std::nullopt}},
      {&pausing, false, false, {"Pause Locked", "lock.fill", std::nullopt}},
      {&pausing, false, true, {"Stop Locked", "lock.fill", std::nullopt}},
      {&plain, false, false, {"Stop Locked", "lock.fill", std::nullopt}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.strategy->sessionActionButton(c.isPaused, c.canStop), c.expected)
        << c.strategy->getIdentifier() << " canStop " << c.canStop << " paused " << c.isPaused;
  }
  EXPECT_EQ(pausing.name(), "QR/Barcode + Pause Timer");
  EXPECT_EQ(pausing.color(), "indigo");
  EXPECT_THROW(CatalogueOnlyStrategy("Nope"), std::out_of_range);
}

}  // namespace
}  // namespace murvi
