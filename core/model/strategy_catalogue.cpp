/*
 * Holds the strategies as a constant table and answers questions about them by two paths. Sticker
 * lookups scan the table directly, while find and the functions built on it use a list of full
 * entries made from the table on first use. Lookups by profile fall back to the NFC strategy, so
 * they always yield an entry. The enum texts are converted both ways by functions that share one
 * spelling per value.
 */
#include "core/model/strategy_catalogue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace murvi {

namespace {

using Category = BlockingStrategyPickerCategory;

// The catalogue as constants: a program that asks one fact (the widget, for a sticker) reads it
// here, without making the texts of all twelve entries, which are made at the first call of
// entries() only.
struct Row {
  // The views point at string literals, which live as long as the program, so the table can be
  // constexpr and a view copied from it stays valid. A row names only what differs from these
  // defaults; a flag left out of a row takes the value given here.
  std::string_view id, name, description, color;
  Category category = Category::mostPopular;
  std::string_view sticker;
  bool usesNFC = false;
  bool usesQRCode = false;
  bool hasTimer = false;
  bool hasPauseMode = false;
  bool startsManually = false;
  bool requiresSameCodeToStop = false;
  bool allowsTimedBreaks = true;
  bool supportsAllowMode = true;
  bool isTemporaryAccess = false;
  bool startsInLargeSheetOnly = false;
};

// In the order of the list of available strategies.
constexpr Row kRows[] = {
    {.id = "NFCSoftUnblockBlockingStrategy",
     .name = "Temporary Access + NFC",
     .description = "Block your apps, but allow a few short opens when you need them. Scan an "
                    "NFC tag to stop the session.",
     .color = "purple",
     .category = Category::forever,
     .sticker = "Soft Unblock + NFC",
     .usesNFC = true,
     .startsManually = true,
     .allowsTimedBreaks = false,
     .supportsAllowMode = false,
     .isTemporaryAccess = true,
     .startsInLargeSheetOnly = true},
    {.id = "QRSoftUnblockBlockingStrategy",
     .name = "Temporary Access + QR",
     .description = "Block your apps, but allow a few short opens when you need them. Scan a QR "
                    "code or barcode to stop the session.",
     .color = "purple",
     .category = Category::forever,
     .sticker = "Soft Unblock + QR",
     .usesQRCode = true,
     .startsManually = true,
     .allowsTimedBreaks = false,
     .supportsAllowMode = false,
     .isTemporaryAccess = true,
     .startsInLargeSheetOnly = true},
    {.id = "ManualBlockingStrategy",
     .name = "Manual",
     .description = "Start and stop in the app. You do not need to scan anything.",
     .color = "blue",
     .category = Category::easyToStart,
     .sticker = "ManualLogoSticker",
     .startsManually = true},
    {.id = "NFCBlockingStrategy",
     .name = "NFC Tags",
     .description = "Start by scanning an NFC tag. To stop, scan the same tag again.",
     .color = "yellow",
     .category = Category::mostPopular,
     .sticker = "NFCStickerLogo",
     .usesNFC = true,
     .requiresSameCodeToStop = true},
    {.id = "NFCManualBlockingStrategy",
     .name = "NFC + Manual",
     .description = "Start in the app. To stop, scan any NFC tag. Use Strict Unlocks if you "
                    "want only selected tags to work.",
     .color = "yellow",
     .category = Category::easyToStart,
     .sticker = "Manual+NFCSticker",
     .usesNFC = true,
     .startsManually = true},
    {.id = "NFCTimerBlockingStrategy",
     .name = "NFC + Timer",
     .description = "Choose how long blocking should last. To stop early, scan any NFC tag. "
                    "Use Strict Unlocks if you want only selected tags to work.",
     .color = "mint",
     .category = Category::timers,
     .sticker = "NFC+TimerSticker",
     .usesNFC = true,
     .hasTimer = true},
    {.id = "NFCPauseTimerBlockingStrategy",
     .name = "NFC + Pause Timer",
     .description = "Choose how long a pause should last. Scan an NFC tag once to pause. Scan "
                    "it again during the pause to fully stop.",
     .color = "orange",
     .category = Category::forever,
     .sticker = "NFCPauseSticker",
     .usesNFC = true,
     .hasPauseMode = true},
    {.id = "QRCodeBlockingStrategy",
     .name = "QR Code/Barcode",
     .description = "Start by scanning a QR code or barcode. To stop, scan the same code again.",
     .color = "pink",
     .category = Category::mostPopular,
     .sticker = "QRStickerLogo",
     .usesQRCode = true,
     .requiresSameCodeToStop = true},
    {.id = "QRManualBlockingStrategy",
     .name = "QR/Barcode + Manual",
     .description = "Start in the app. To stop, scan any QR code or barcode. Use Strict "
                    "Unlocks if you want only selected codes to work.",
     .color = "pink",
     .category = Category::easyToStart,
     .sticker = "Manual+QRSticker",
     .usesQRCode = true,
     .startsManually = true},
    {.id = "QRTimerBlockingStrategy",
     .name = "QR/Barcode + Timer",
     .description = "Choose how long blocking should last. To stop early, scan any QR code or "
                    "barcode. Use Strict Unlocks if you want only selected codes to work.",
     .color = "mint",
     .category = Category::timers,
     .sticker = "QR+TimerSticker",
     .usesQRCode = true,
     .hasTimer = true},
    {.id = "QRPauseTimerBlockingStrategy",
     .name = "QR/Barcode + Pause Timer",
     .description = "Choose how long a pause should last. Scan a QR code or barcode once to "
                    "pause. Scan it again during the pause to fully stop.",
     .color = "indigo",
     .category = Category::forever,
     .sticker = "QRPauseSticker",
     .usesQRCode = true,
     .hasPauseMode = true},
    {.id = "ShortcutTimerBlockingStrategy",
     .name = "Timer + Manual",
     .description = "Choose how long blocking should last. Stop early with the Stop button.",
     .color = "mint",
     .category = Category::timers,
     .sticker = "Manual + Timer",
     .hasTimer = true,
     .startsManually = true},
};

// Compares the whole text, case included. The result points into the constant table, so it stays
// valid and nobody frees it; null means no row has this identifier.
const Row* findRow(std::string_view id) {
  for (const Row& row : kRows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Copies the views into strings the entry owns. A flag added to Row has to be copied here too, or
// entries keep their own default. Row has no beta column, so isBeta stays false in each entry made
// here.
StrategyCatalogueEntry entryOf(const Row& row) {
  StrategyCatalogueEntry e;
  e.id = row.id;
  e.name = row.name;
  e.description = row.description;
  e.color = row.color;
  e.pickerCategory = row.category;
  e.usesNFC = row.usesNFC;
  e.usesQRCode = row.usesQRCode;
  e.hasTimer = row.hasTimer;
  e.hasPauseMode = row.hasPauseMode;
  e.startsManually = row.startsManually;
  e.requiresSameCodeToStop = row.requiresSameCodeToStop;
  e.allowsTimedBreaks = row.allowsTimedBreaks;
  e.supportsAllowMode = row.supportsAllowMode;
  e.isTemporaryAccess = row.isTemporaryAccess;
  // The entry starts with both heights, and only a large-only row replaces them: the two
  // temporary-access strategies get large alone, while Manual keeps medium and large.
  if (row.startsInLargeSheetOnly) e.startViewPresentationDetents = {PresentationDetent::large};
  e.stickerImageName = row.sticker;
  return e;
}

std::vector<StrategyCatalogueEntry> makeEntries() {
  std::vector<StrategyCatalogueEntry> list;
  // The final size is known, so the strings are not moved by regrowth while the list fills.
  list.reserve(std::size(kRows));
  for (const Row& row : kRows) list.push_back(entryOf(row));
  return list;
}

}  // namespace

// These texts are also what pickerCategoryFromRawValue matches against, so changing one changes
// what can be read back.
std::string_view rawValue(BlockingStrategyPickerCategory category) {
  switch (category) {
    case Category::mostPopular:
      return "mostPopular";
    case Category::easyToStart:
      return "easyToStart";
    case Category::timers:
      return "timers";
    case Category::forever:
      return "forever";
    case Category::moreOptions:
      return "moreOptions";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return "";
}

// Runs rawValue over the known categories instead of keeping a second table. A new category must
// join kAllPickerCategories or its text will not be recognised. The match is exact: "timers" is
// found, "Timers" and the empty text are not.
std::optional<BlockingStrategyPickerCategory> pickerCategoryFromRawValue(std::string_view raw) {
  for (auto c : kAllPickerCategories) {
    if (rawValue(c) == raw) return c;
  }
  return std::nullopt;
}

std::string_view rawValue(BlockingStrategyTag tag) {
  switch (tag) {
    case BlockingStrategyTag::nfc:
      return "nfc";
    case BlockingStrategyTag::qr:
      return "qr";
    case BlockingStrategyTag::timer:
      return "timer";
    case BlockingStrategyTag::pause:
      return "pause";
    case BlockingStrategyTag::manualStart:
      return "manualStart";
    case BlockingStrategyTag::beta:
      return "beta";
  }
  return "";
}

std::optional<BlockingStrategyTag> strategyTagFromRawValue(std::string_view raw) {
  // This list is kept by hand: a new tag needs a place here as well as in rawValue, or it can be
  // written but not read back.
  for (auto t :
       {BlockingStrategyTag::nfc, BlockingStrategyTag::qr, BlockingStrategyTag::timer,
        BlockingStrategyTag::pause, BlockingStrategyTag::manualStart, BlockingStrategyTag::beta}) {
    if (rawValue(t) == raw) return t;
  }
  return std::nullopt;
}

// The order of the tests fixes the order of the result, whatever the strategy.
// "NFCSoftUnblockBlockingStrategy" gives nfc, manualStart; "ShortcutTimerBlockingStrategy" gives
// timer, manualStart.
std::vector<BlockingStrategyTag> StrategyCatalogueEntry::tags() const {
  std::vector<BlockingStrategyTag> out;
  if (usesNFC) out.push_back(BlockingStrategyTag::nfc);
  if (usesQRCode) out.push_back(BlockingStrategyTag::qr);
  if (hasTimer) out.push_back(BlockingStrategyTag::timer);
  if (hasPauseMode) out.push_back(BlockingStrategyTag::pause);
  if (startsManually) out.push_back(BlockingStrategyTag::manualStart);
  if (isBeta) out.push_back(BlockingStrategyTag::beta);
  return out;
}

const std::vector<StrategyCatalogueEntry>& StrategyCatalogue::entries() {
  // Made once, at the first call, and the language guards that step against threads arriving
  // together. The list is const and never resized afterwards, so pointers and references to its
  // entries, as handed out by find, stay good.
  static const std::vector<StrategyCatalogueEntry> list = makeEntries();
  return list;
}

// Builds the full list if no one has yet. The entry belongs to that list, so callers must not
// delete it.
const StrategyCatalogueEntry* StrategyCatalogue::find(std::string_view id) {
  for (const auto& e : entries()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const StrategyCatalogueEntry& StrategyCatalogue::entryFromId(std::string_view id) {
  if (const auto* e = find(id)) return *e;
  // Dereferenced without a test, which relies on the table having a row with this identifier.
  // Renaming or removing that row means changing the constant too.
  return *find(kNFCBlockingStrategyId);
}

const StrategyCatalogueEntry& StrategyCatalogue::entryForProfile(
    const std::optional<std::string>& id) {
  // The view of *id is needed only during the call; the returned reference points into the shared
  // list and does not depend on the argument.
  return entryFromId(id ? std::string_view(*id) : std::string_view(kNFCBlockingStrategyId));
}

std::string StrategyCatalogue::stickerImageName(const std::optional<std::string>& id) {
  // Uses findRow rather than find so that asking for a sticker does not build the list of entries.
  const Row* row = id ? findRow(*id) : nullptr;
  // The fallback repeats the sticker of the "NFCBlockingStrategy" row, so the two have to change
  // together.
  return std::string(row ? row->sticker : "NFCStickerLogo");
}

bool StrategyCatalogue::isTimerStrategyId(std::string_view id) {
  // Repeats by hand the rows whose hasTimer is true, so a new timer strategy must be added in both
  // places. The pause timer strategies have hasPauseMode instead and give false. Unknown
  // identifiers also give false, with no fallback to the NFC strategy.
  constexpr std::string_view kTimerIds[] = {"NFCTimerBlockingStrategy", "QRTimerBlockingStrategy",
                                            "ShortcutTimerBlockingStrategy"};
  return std::find(std::begin(kTimerIds), std::end(kTimerIds), id) != std::end(kTimerIds);
}

}  // namespace murvi
