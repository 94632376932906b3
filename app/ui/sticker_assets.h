#pragma once
// The program's sticker pictures (the strategy stickers, the launcher's play, pause, break and
// flag stickers, the support and alarm stickers) as the bundle's named image assets: round
// die-cut stickers with a white rim, drawn as SVG.

#include <string>
#include <vector>

namespace murvi {

// Registers every sticker with the asset catalogue; calling it again changes nothing.
void registerStickerAssets();
const std::vector<std::string>& stickerAssetNames();

}  // namespace murvi
