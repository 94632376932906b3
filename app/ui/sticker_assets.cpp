/*
 * Composes the sticker pictures as SVG text and registers them by name. One table holds the glyph
 * drawings, another pairs each sticker name with a colour and a glyph key, and drawing() joins the
 * two into a complete picture. Registration and the list of names both walk the sticker table, so
 * a sticker added there turns up in both.
 */
#include "app/ui/sticker_assets.h"

#include <map>

#include "platform/ui/asset_catalog.h"

namespace murvi {

namespace {

// Glyphs in white on a 100 × 100 sticker.
const std::map<std::string, std::string>& glyphs() {
  // Each value is a fragment without an svg element of its own and goes into the picture
  // unchanged, so it must be well-formed markup. Neighbouring raw strings join into one value. The
  // flag is a 34 × 26 field of four columns, each 8.5 wide, and three rows; only its dark squares
  // are drawn over the white.
  static const std::map<std::string, std::string> table{
      {"play",
       R"(<path d="M40 29 L73 50 L40 71 Z" fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>)"},
      {"pause",
       R"(<rect x="34" y="30" width="12" height="40" rx="4" fill="#fff"/><rect x="54" y="30" width="12" height="40" rx="4" fill="#fff"/>)"},
      {"coffee",
       R"(<path d="M29 44 H65 V58 A14 14 0 0 1 51 72 H43 A14 14 0 0 1 29 58 Z" fill="#fff"/>)"
       R"(<path d="M65 49 H69 A7 7 0 0 1 69 63 H64" fill="none" stroke="#fff" stroke-width="5"/>)"
       R"(<path d="M40 28 Q44 33 40 38 M52 28 Q56 33 52 38" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>)"},
      {"flag",
       R"(<rect x="31" y="24" width="5" height="54" rx="2" fill="#fff"/>)"
       R"(<rect x="36" y="26" width="34" height="26" fill="#fff"/>)"
       R"(<rect x="36" y="26" width="8.5" height="8.7" fill="#222"/><rect x="53" y="26" width="8.5" height="8.7" fill="#222"/>)"
       R"(<rect x="44.5" y="34.7" width="8.5" height="8.7" fill="#222"/><rect x="61.5" y="34.7" width="8.5" height="8.7" fill="#222"/>)"
       R"(<rect x="36" y="43.3" width="8.5" height="8.7" fill="#222"/><rect x="53" y="43.3" width="8.5" height="8.7" fill="#222"/>)"},
      {"heart",
       R"(<path d="M50 72 C24 55 26 33 40 31 C46 30 49 34 50 37 C51 34 54 30 60 31 C74 33 76 55 50 72 Z" fill="#fff"/>)"},
      {"nfc",
       R"(<circle cx="36" cy="50" r="5" fill="#fff"/>)"
       R"(<path d="M46 38 A16 16 0 0 1 46 62 M55 31 A26 26 0 0 1 55 69 M64 24 A36 36 0 0 1 64 76" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round"/>)"},
      {"qr",
       R"(<rect x="28" y="28" width="18" height="18" rx="3" fill="none" stroke="#fff" stroke-width="5"/>)"
       R"(<rect x="54" y="28" width="18" height="18" rx="3" fill="none" stroke="#fff" stroke-width="5"/>)"
       R"(<rect x="28" y="54" width="18" height="18" rx="3" fill="none" stroke="#fff" stroke-width="5"/>)"
       R"(<rect x="55" y="55" width="7" height="7" fill="#fff"/><rect x="65" y="65" width="7" height="7" fill="#fff"/><rect x="65" y="55" width="7" height="7" fill="#fff"/>)"},
      {"hand",
       R"(<circle cx="50" cy="50" r="21" fill="none" stroke="#fff" stroke-width="5"/><circle cx="50" cy="50" r="10" fill="#fff"/>)"},
      {"timer",
       R"(<circle cx="50" cy="53" r="21" fill="none" stroke="#fff" stroke-width="5"/><rect x="45" y="24" width="10" height="6" rx="2" fill="#fff"/>)"
       R"(<path d="M50 53 V41 M50 53 L59 58" stroke="#fff" stroke-width="5" stroke-linecap="round"/>)"},
      {"alarm",
       R"(<path d="M50 24 C54 34 66 38 66 54 A16 16 0 0 1 34 54 C34 44 42 40 44 32 C48 38 50 34 50 24 Z" fill="#fff"/>)"
       R"(<path d="M50 50 C53 55 57 57 57 62 A7 7 0 0 1 43 62 C43 57 47 55 50 50 Z" fill="#e8453c"/>)"},
      {"murvi",
       R"(<path d="M50 28 C58 38 58 46 50 50 C42 46 42 38 50 28 Z M72 50 C62 58 54 58 50 50 C54 42 62 42 72 50 Z M50 72 C42 62 42 54 50 50 C58 54 58 62 50 72 Z M28 50 C38 42 46 42 50 50 C46 58 38 58 28 50 Z" fill="#fff"/>)"},
  };
  return table;
}

// The pointers refer to string literals, which live as long as the program, so nothing here is
// owned or freed.
struct Sticker {
  const char* name;
  const char* color;
  const char* glyph;
};

const std::vector<Sticker>& stickers() {
  // Stickers may share a glyph: "nfc" serves three of them, in different colours. The glyph must
  // be a key of glyphs(). The names are what other code asks for; "MurviStickerLogo", for one, is
  // the profile summary's fallback for a profile without a strategy.
  static const std::vector<Sticker> list{
      {"PlayStickerIcon", "#34a853", "play"},     {"PauseStickerIcon", "#f29900", "pause"},
      {"CoffeeStickerIcon", "#a0673a", "coffee"}, {"RacingFlagStickerIcon", "#e8453c", "flag"},
      {"SupportStickerLogo", "#ec4f8a", "heart"}, {"FireAlarmSticker", "#e8453c", "alarm"},
      {"MurviStickerLogo", "#7a5af5", "murvi"},   {"NFCStickerLogo", "#3478f6", "nfc"},
      {"QRStickerLogo", "#ec4f8a", "qr"},         {"ManualLogoSticker", "#5b5fc7", "hand"},
      {"TimerSticker", "#18a999", "timer"},       {"Manual+NFCSticker", "#e0a800", "nfc"},
      {"NFC+TimerSticker", "#18a999", "timer"},   {"NFCPauseSticker", "#f29900", "nfc"},
      {"Manual+QRSticker", "#ec4f8a", "hand"},    {"QR+TimerSticker", "#18a999", "qr"},
      {"QRPauseSticker", "#5b5fc7", "qr"},
  };
  return list;
}

// SVG paints later elements over earlier ones, so the order is shadow, white disc, coloured disc,
// glyph. The white disc has radius 47 and the coloured one 41, which leaves a rim of 6 units. The
// shadow is as large as the white disc but sits 1.5 lower, so it shows as a thin edge at the
// bottom and ends at 98.5, inside the 100-unit box.
std::string drawing(const Sticker& sticker) {
  return std::string(
             R"(<svg viewBox="0 0 100 100" width="100%" height="100%" aria-hidden="true">)") +
         R"(<circle cx="50" cy="51.5" r="47" fill="#000" opacity="0.18"/>)"
         R"(<circle cx="50" cy="50" r="47" fill="#fff"/>)" +
         "<circle cx=\"50\" cy=\"50\" r=\"41\" fill=\"" + sticker.color + "\"/>" +
         glyphs().at(sticker.glyph) + "</svg>";
}

}  // namespace

void registerStickerAssets() {
  for (const auto& sticker : stickers())
    platform::ui::AssetCatalog::registerSVG(sticker.name, drawing(sticker));
}

const std::vector<std::string>& stickerAssetNames() {
  // Built on the first call and kept, so the returned reference stays valid between calls. The
  // names come in the order of the sticker table.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& sticker : stickers()) all.emplace_back(sticker.name);
    return all;
  }();
  return names;
}

}  // namespace murvi
