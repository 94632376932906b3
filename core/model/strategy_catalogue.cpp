#include "core/model/strategy_catalogue.h"

#include <unordered_set>
#include <utility>

namespace murvi {

namespace {

using Category = BlockingStrategyPickerCategory;

StrategyCatalogueEntry entry(std::string id, std::string name, std::string description,
                             std::string color, Category category, std::string sticker) {
  StrategyCatalogueEntry e;
  e.id = std::move(id);
  e.name = std::move(name);
  e.description = std::move(description);
  e.color = std::move(color);
  e.pickerCategory = category;
  e.stickerImageName = std::move(sticker);
  return e;
}

std::vector<StrategyCatalogueEntry> makeEntries() {
  std::vector<StrategyCatalogueEntry> list;
  list.reserve(12);

  auto softNFC = entry("NFCSoftUnblockBlockingStrategy", "Temporary Access + NFC",
                       "Block your apps, but allow a few short opens when you need them. Scan an "
                       "NFC tag to stop the session.",
                       "purple", Category::forever, "Soft Unblock + NFC");
  softNFC.usesNFC = softNFC.startsManually = softNFC.isTemporaryAccess = true;
  softNFC.allowsTimedBreaks = softNFC.supportsAllowMode = false;
  softNFC.startViewPresentationDetents = {PresentationDetent::large};
  list.push_back(std::move(softNFC));

  auto softQR = entry("QRSoftUnblockBlockingStrategy", "Temporary Access + QR",
                      "Block your apps, but allow a few short opens when you need them. Scan a QR "
                      "code or barcode to stop the session.",
                      "purple", Category::forever, "Soft Unblock + QR");
  softQR.usesQRCode = softQR.startsManually = softQR.isTemporaryAccess = true;
  softQR.allowsTimedBreaks = softQR.supportsAllowMode = false;
  softQR.startViewPresentationDetents = {PresentationDetent::large};
  list.push_back(std::move(softQR));

  auto manual = entry("ManualBlockingStrategy", "Manual",
                      "Start and stop in the app. You do not need to scan anything.", "blue",
                      Category::easyToStart, "ManualLogoSticker");
  manual.startsManually = true;
  list.push_back(std::move(manual));

  auto nfc = entry("NFCBlockingStrategy", "NFC Tags",
                   "Start by scanning an NFC tag. To stop, scan the same tag again.", "yellow",
                   Category::mostPopular, "NFCStickerLogo");
  nfc.usesNFC = nfc.requiresSameCodeToStop = true;
  list.push_back(std::move(nfc));

  auto nfcManual = entry("NFCManualBlockingStrategy", "NFC + Manual",
                         "Start in the app. To stop, scan any NFC tag. Use Strict Unlocks if you "
                         "want only selected tags to work.",
                         "yellow", Category::easyToStart, "Manual+NFCSticker");
  nfcManual.usesNFC = nfcManual.startsManually = true;
  list.push_back(std::move(nfcManual));

  auto nfcTimer = entry("NFCTimerBlockingStrategy", "NFC + Timer",
                        "Choose how long blocking should last. To stop early, scan any NFC tag. "
                        "Use Strict Unlocks if you want only selected tags to work.",
                        "mint", Category::timers, "NFC+TimerSticker");
  nfcTimer.usesNFC = nfcTimer.hasTimer = true;
  list.push_back(std::move(nfcTimer));

  auto nfcPause = entry("NFCPauseTimerBlockingStrategy", "NFC + Pause Timer",
                        "Choose how long a pause should last. Scan an NFC tag once to pause. Scan "
                        "it again during the pause to fully stop.",
                        "orange", Category::forever, "NFCPauseSticker");
  nfcPause.usesNFC = nfcPause.hasPauseMode = true;
  list.push_back(std::move(nfcPause));

  auto qr = entry("QRCodeBlockingStrategy", "QR Code/Barcode",
                  "Start by scanning a QR code or barcode. To stop, scan the same code again.",
                  "pink", Category::mostPopular, "QRStickerLogo");
  qr.usesQRCode = qr.requiresSameCodeToStop = true;
  list.push_back(std::move(qr));

  auto qrManual = entry("QRManualBlockingStrategy", "QR/Barcode + Manual",
                        "Start in the app. To stop, scan any QR code or barcode. Use Strict "
                        "Unlocks if you want only selected codes to work.",
                        "pink", Category::easyToStart, "Manual+QRSticker");
  qrManual.usesQRCode = qrManual.startsManually = true;
  list.push_back(std::move(qrManual));

  auto qrTimer = entry("QRTimerBlockingStrategy", "QR/Barcode + Timer",
                       "Choose how long blocking should last. To stop early, scan any QR code or "
                       "barcode. Use Strict Unlocks if you want only selected codes to work.",
                       "mint", Category::timers, "QR+TimerSticker");
  qrTimer.usesQRCode = qrTimer.hasTimer = true;
  list.push_back(std::move(qrTimer));

  auto qrPause = entry("QRPauseTimerBlockingStrategy", "QR/Barcode + Pause Timer",
                       "Choose how long a pause should last. Scan a QR code or barcode once to "
                       "pause. Scan it again during the pause to fully stop.",
                       "indigo", Category::forever, "QRPauseSticker");
  qrPause.usesQRCode = qrPause.hasPauseMode = true;
  list.push_back(std::move(qrPause));

  auto shortcut = entry("ShortcutTimerBlockingStrategy", "Timer + Manual",
                        "Choose how long blocking should last. Stop early with the Stop button.",
                        "mint", Category::timers, "Manual + Timer");
  shortcut.hasTimer = shortcut.startsManually = true;
  list.push_back(std::move(shortcut));

  return list;
}

}  // namespace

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
  return "";
}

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
  for (auto t :
       {BlockingStrategyTag::nfc, BlockingStrategyTag::qr, BlockingStrategyTag::timer,
        BlockingStrategyTag::pause, BlockingStrategyTag::manualStart, BlockingStrategyTag::beta}) {
    if (rawValue(t) == raw) return t;
  }
  return std::nullopt;
}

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
  static const std::vector<StrategyCatalogueEntry> list = makeEntries();
  return list;
}

const StrategyCatalogueEntry* StrategyCatalogue::find(std::string_view id) {
  for (const auto& e : entries()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const StrategyCatalogueEntry& StrategyCatalogue::entryFromId(std::string_view id) {
  if (const auto* e = find(id)) return *e;
  return *find(kNFCBlockingStrategyId);
}

const StrategyCatalogueEntry& StrategyCatalogue::entryForProfile(
    const std::optional<std::string>& id) {
  return entryFromId(id ? std::string_view(*id) : std::string_view(kNFCBlockingStrategyId));
}

std::string StrategyCatalogue::stickerImageName(const std::optional<std::string>& id) {
  const auto* e = id ? find(*id) : nullptr;
  return e ? e->stickerImageName : "NFCStickerLogo";
}

bool StrategyCatalogue::isTimerStrategyId(std::string_view id) {
  static const std::unordered_set<std::string_view> timerIds{
      "NFCTimerBlockingStrategy", "QRTimerBlockingStrategy", "ShortcutTimerBlockingStrategy"};
  return timerIds.count(id) > 0;
}

}  // namespace murvi
