#pragma once
// The twelve blocking strategies as data: identifier, texts, colour, picker category, flags,
// sheet heights and sticker. The strategy objects take their stored values from here, and the
// model asks it for a profile's flags (timer, pause mode, timed breaks) without building a
// strategy.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace murvi {

enum class BlockingStrategyPickerCategory {
  mostPopular,
  easyToStart,
  timers,
  forever,
  moreOptions
};
inline constexpr std::array<BlockingStrategyPickerCategory, 5> kAllPickerCategories{
    BlockingStrategyPickerCategory::mostPopular, BlockingStrategyPickerCategory::easyToStart,
    BlockingStrategyPickerCategory::timers, BlockingStrategyPickerCategory::forever,
    BlockingStrategyPickerCategory::moreOptions};
std::string_view rawValue(BlockingStrategyPickerCategory category);
std::optional<BlockingStrategyPickerCategory> pickerCategoryFromRawValue(std::string_view raw);

enum class BlockingStrategyTag { nfc, qr, timer, pause, manualStart, beta };
std::string_view rawValue(BlockingStrategyTag tag);
std::optional<BlockingStrategyTag> strategyTagFromRawValue(std::string_view raw);

enum class PresentationDetent { medium, large };

struct StrategyCatalogueEntry {
  std::string id;  // also the strategy's class name
  std::string name;
  std::string description;
  std::string color;  // a system colour name: "purple", "blue", ...
  BlockingStrategyPickerCategory pickerCategory = BlockingStrategyPickerCategory::mostPopular;
  bool usesNFC = false;
  bool usesQRCode = false;
  bool hasTimer = false;
  bool hasPauseMode = false;
  bool startsManually = false;
  bool requiresSameCodeToStop = false;
  bool allowsTimedBreaks = true;
  bool supportsAllowMode = true;
  bool isBeta = false;
  // Temporary-access strategies: a few short opens instead of breaks, and their own grant
  // bookkeeping while a session runs.
  bool isTemporaryAccess = false;
  std::set<PresentationDetent> startViewPresentationDetents{PresentationDetent::medium,
                                                            PresentationDetent::large};
  std::string stickerImageName;

  // nfc, qr, timer, pause, manualStart, beta: each present when its flag is.
  std::vector<BlockingStrategyTag> tags() const;
};

class StrategyCatalogue {
 public:
  static constexpr const char* kNFCBlockingStrategyId = "NFCBlockingStrategy";

  // In the order of the list of available strategies.
  static const std::vector<StrategyCatalogueEntry>& entries();
  // The entry whose identifier equals `id` exactly; none for any other text.
  static const StrategyCatalogueEntry* find(std::string_view id);
  // The strategy lookup's rule: an identifier that names no strategy (the empty text included)
  // means the NFC strategy.
  static const StrategyCatalogueEntry& entryFromId(std::string_view id);
  // For a profile's optional identifier: absent is read as "NFCBlockingStrategy".
  static const StrategyCatalogueEntry& entryForProfile(const std::optional<std::string>& id);

  // The sticker asset for an identifier; absent or unknown identifiers give "NFCStickerLogo".
  static std::string stickerImageName(const std::optional<std::string>& id);

  // The three timer strategies, which make a session a timer session.
  static bool isTimerStrategyId(std::string_view id);
};

}  // namespace murvi
