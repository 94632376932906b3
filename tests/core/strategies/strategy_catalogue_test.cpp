/*
 * Holds the strategy catalogue to literal tables: the twelve entries in picker order, their lookup
 * by id, the raw values of categories and tags, and the title of the stop control in its four
 * states. The tables repeat the expected values instead of deriving them, so a change to an entry
 * needs the matching change here. Buttons are checked twice, once from a catalogue entry and once
 * through a BlockingStrategy built from the same id. The two routes must agree, and both take the
 * paused flag before the permission flag.
 */
#include "core/model/strategy_catalogue.h"

#include <gtest/gtest.h>

#include "core/strategies/blocking_strategy.h"

namespace murvi {
namespace {

using Tag = BlockingStrategyTag;

// The interface's own answers, without any strategy's behaviour.
class CatalogueOnlyStrategy : public BlockingStrategy {
 public:
  // The id must be one the catalogue holds. The base constructor throws std::out_of_range for an
  // unknown id, where the catalogue's own entryFromId would fall back to NFC.
  explicit CatalogueOnlyStrategy(std::string_view id) : BlockingStrategy(id) {}
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext&,
                                             std::shared_ptr<BlockedProfiles>,
                                             std::optional<bool>) override {
    // An empty optional means there is no sheet to show. The tests here ask only for names, colors
    // and buttons, so neither start nor stop is run.
    return std::nullopt;
  }
  std::optional<StrategySheet> stopBlocking(platform::data::ModelContext&,
                                            std::shared_ptr<BlockedProfileSession>) override {
    return std::nullopt;
  }
};

// Position matters as well as content: row i is compared with entry i, so moving an entry in the
// catalogue fails here even if its facts are unchanged.
TEST(StrategyCatalogue, ListsTheTwelveStrategiesInPickerOrderWithTheirFacts) {
  using Cat = BlockingStrategyPickerCategory;
  struct Row {
    const char* id;
    const char* name;
    const char* color;
    Cat category;
    // Compared as a whole list, so the order of the tags counts too: nfc before manualStart is not
    // the same as manualStart before nfc.
    std::vector<Tag> tags;
    const char* sticker;
    const char* description;
  };
  const std::vector<Row> expected = {
      {"NFCSoftUnblockBlockingStrategy",
       "Temporary Access + NFC",
       "purple",
       Cat::forever,
       {Tag::nfc, Tag::manualStart},
       "Soft Unblock + NFC",
       "Block your apps, but allow a few short opens when you need them. Scan an NFC tag to stop "
       "the session."},
      {"QRSoftUnblockBlockingStrategy",
       "Temporary Access + QR",
       "purple",
       Cat::forever,
       {Tag::qr, Tag::manualStart},
       "Soft Unblock + QR",
       "Block your apps, but allow a few short opens when you need them. Scan a QR code or "
       "barcode to stop the session."},
      {"ManualBlockingStrategy",
       "Manual",
       "blue",
       Cat::easyToStart,
       {Tag::manualStart},
       "ManualLogoSticker",
       "Start and stop in the app. You do not need to scan anything."},
      {"NFCBlockingStrategy",
       "NFC Tags",
       "yellow",
       Cat::mostPopular,
       {Tag::nfc},
       "NFCStickerLogo",
       "Start by scanning an NFC tag. To stop, scan the same tag again."},
      {"NFCManualBlockingStrategy",
       "NFC + Manual",
       "yellow",
       Cat::easyToStart,
       {Tag::nfc, Tag::manualStart},
       "Manual+NFCSticker",
       "Start in the app. To stop, scan any NFC tag. Use Strict Unlocks if you want only "
       "selected tags to work."},
      {"NFCTimerBlockingStrategy",
       "NFC + Timer",
       "mint",
       Cat::timers,
       {Tag::nfc, Tag::timer},
       "NFC+TimerSticker",
       "Choose how long blocking should last. To stop early, scan any NFC tag. Use Strict "
       "Unlocks if you want only selected tags to work."},
      {"NFCPauseTimerBlockingStrategy",
       "NFC + Pause Timer",
       "orange",
       Cat::forever,
       {Tag::nfc, Tag::pause},
       "NFCPauseSticker",
       "Choose how long a pause should last. Scan an NFC tag once to pause. Scan it again during "
       "the pause to fully stop."},
      {"QRCodeBlockingStrategy",
       "QR Code/Barcode",
       "pink",
       Cat::mostPopular,
       {Tag::qr},
       "QRStickerLogo",
       "Start by scanning a QR code or barcode. To stop, scan the same code again."},
      {"QRManualBlockingStrategy",
       "QR/Barcode + Manual",
       "pink",
       Cat::easyToStart,
       {Tag::qr, Tag::manualStart},
       "Manual+QRSticker",
       "Start in the app. To stop, scan any QR code or barcode. Use Strict Unlocks if you want "
       "only selected codes to work."},
      {"QRTimerBlockingStrategy",
       "QR/Barcode + Timer",
       "mint",
       Cat::timers,
       {Tag::qr, Tag::timer},
       "QR+TimerSticker",
       "Choose how long blocking should last. To stop early, scan any QR code or barcode. Use "
       "Strict Unlocks if you want only selected codes to work."},
      {"QRPauseTimerBlockingStrategy",
       "QR/Barcode + Pause Timer",
       "indigo",
       Cat::forever,
       {Tag::qr, Tag::pause},
       "QRPauseSticker",
       "Choose how long a pause should last. Scan a QR code or barcode once to pause. Scan it "
       "again during the pause to fully stop."},
      {"ShortcutTimerBlockingStrategy",
       "Timer + Manual",
       "mint",
       Cat::timers,
       {Tag::timer, Tag::manualStart},
       "Manual + Timer",
       "Choose how long blocking should last. Stop early with the Stop button."},
  };
  const auto& entries = StrategyCatalogue::entries();
  // Has to be fatal, because the loop indexes the catalogue by the length of this table and would
  // read past the end of a shorter one.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Row& row = expected[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(entries[i].id, row.id);
    EXPECT_EQ(entries[i].name, row.name);
    EXPECT_EQ(entries[i].color, row.color);
    EXPECT_EQ(entries[i].pickerCategory, row.category);
    EXPECT_EQ(entries[i].tags(), row.tags);
    EXPECT_EQ(entries[i].description, row.description);
    EXPECT_EQ(entries[i].stickerImageName, row.sticker);
    // The same sticker has to come back through the lookup by id, which is a separate path from
    // reading the entry's own field.
    EXPECT_EQ(StrategyCatalogue::stickerImageName(std::string(row.id)), row.sticker);
    // Derived from the id, not from a column of the table: true for the two ids containing
    // SoftUnblock, false for the other ten. The next three facts all follow from this one flag.
    bool temporaryAccess = std::string_view(row.id).find("SoftUnblock") != std::string::npos;
    EXPECT_EQ(entries[i].allowsTimedBreaks, !temporaryAccess);
    EXPECT_EQ(entries[i].supportsAllowMode, !temporaryAccess);
    // The count is 0 or 1. A temporary access entry must lack the medium detent, giving 0 == 0 and
    // true; the others must have it, giving 1 == 0 and false.
    EXPECT_EQ(entries[i].startViewPresentationDetents.count(PresentationDetent::medium) == 0,
              temporaryAccess);
    // Only the two strategies that also start with a scan tie the stop to that same code. The
    // string_view makes this a comparison of characters, since comparing two char pointers would
    // compare addresses.
    EXPECT_EQ(entries[i].requiresSameCodeToStop,
              std::string_view(row.id) == "NFCBlockingStrategy" ||
                  std::string_view(row.id) == "QRCodeBlockingStrategy");
  }
}

// An id has to match completely, including letter case. Anything else yields the NFC entry and not
// an error, so callers get a usable entry even for an id they cannot vouch for.
TEST(StrategyCatalogue, LookupIsExactAndFallsBackToNFC) {
  EXPECT_EQ(StrategyCatalogue::entryFromId("ManualBlockingStrategy").name, "Manual");
  for (const char* unknown : {"", "manualblockingstrategy", "Nope"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(StrategyCatalogue::entryFromId(unknown).id, "NFCBlockingStrategy");
    EXPECT_EQ(StrategyCatalogue::stickerImageName(std::string(unknown)), "NFCStickerLogo");
  }
  // A missing id takes the same fallback as an unknown one, for the entry and for the sticker.
  EXPECT_EQ(StrategyCatalogue::entryForProfile(std::nullopt).name, "NFC Tags");
  EXPECT_EQ(StrategyCatalogue::stickerImageName(std::nullopt), "NFCStickerLogo");
  // The sticker name is not the display name: this entry is called "Timer + Manual" while its
  // sticker is "Manual + Timer".
  EXPECT_EQ(StrategyCatalogue::stickerImageName("ShortcutTimerBlockingStrategy"), "Manual + Timer");
}

TEST(StrategyCatalogue, CategoriesAndTagsRoundTripTheirRawValues) {
  std::vector<std::string> raw;
  for (auto c : kAllPickerCategories) {
    raw.emplace_back(rawValue(c));
    // Converting to text and back must give the same category, so no two categories may share a
    // raw value.
    EXPECT_EQ(pickerCategoryFromRawValue(rawValue(c)), c);
  }
  // Also fixes the order of kAllPickerCategories, because the names were collected while walking
  // it.
  EXPECT_EQ(raw, (std::vector<std::string>{"mostPopular", "easyToStart", "timers", "forever",
                                           "moreOptions"}));
  // Unlike the id lookup, a raw value that does not match exactly gives nullopt with no default,
  // so the caller has to handle it.
  EXPECT_EQ(pickerCategoryFromRawValue("MostPopular"), std::nullopt);
  EXPECT_EQ(strategyTagFromRawValue("manualStart"), Tag::manualStart);
  // A leading part of "manualStart" is not enough; the whole text must match.
  EXPECT_EQ(strategyTagFromRawValue("manual"), std::nullopt);
}

// Only the two pause timer strategies differ between running and paused: "Pause" turns into "End".
// Once locked and paused they read "Stop Locked" like the rest, not a locked form of "End".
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
  // Rows are found by id below, so only this size check notices an entry that was added to the
  // catalogue without a row here.
  ASSERT_EQ(StrategyCatalogue::entries().size(), rows.size());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // Uses find and not entryFromId, because the NFC fallback would hide a missing id behind
    // another strategy's titles, most of which are identical.
    const auto* entry = StrategyCatalogue::find(row.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->isTemporaryAccess, row.isTemporaryAccess);
    // The flags are isPaused and then canStop. These four calls go through running, paused, locked
    // while running and locked while paused, in the order of the row's columns.
    EXPECT_EQ(sessionActionButton(*entry, false, true).title, row.running);
    EXPECT_EQ(sessionActionButton(*entry, true, true).title, row.paused);
    EXPECT_EQ(sessionActionButton(*entry, false, false).title, row.lockedRunning);
    EXPECT_EQ(sessionActionButton(*entry, true, false).title, row.lockedPaused);
  }
}

// The pause icon sticker belongs to one state alone, a pausing strategy that is running and may be
// stopped. Without permission the lock image wins over both pause and stop.
TEST(BlockingStrategy, StopButtonFollowsPauseModeAndPermission) {
  CatalogueOnlyStrategy plain("ManualBlockingStrategy");
  CatalogueOnlyStrategy pausing("QRPauseTimerBlockingStrategy");
  struct Case {
    // Points at the two local strategies above, which outlive the table.
    const BlockingStrategy* strategy;
    // The order here is canStop, isPaused, while the method takes isPaused first. Both are bool,
    // so swapping them at the call would still compile.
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
  // Name and color come from the catalogue entry of the id given to the constructor; the test
  // class supplies neither.
  EXPECT_EQ(pausing.name(), "QR/Barcode + Pause Timer");
  EXPECT_EQ(pausing.color(), "indigo");
  EXPECT_THROW(CatalogueOnlyStrategy("Nope"), std::out_of_range);
}

}  // namespace
}  // namespace murvi
