// Every image asset the programs can ask for has its own drawing among the assets the phone
// serves: a name without one would draw as an empty tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/home/welcome.h"
#include "app/settings/app_icon_option.h"
#include "app/settings/features_intro_screen.h"
#include "core/model/strategy_catalogue.h"
#include "device/web_assets.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;

// The names held as data: the strategy catalogue (with the fallback of an unknown strategy),
// the icon previews and the introduction's stickers.
std::set<std::string> namesFromData() {
  std::set<std::string> names{StrategyCatalogue::stickerImageName(std::nullopt),
                              StrategyCatalogue::stickerImageName("NoSuchStrategy")};
  for (const auto& entry : StrategyCatalogue::entries()) names.insert(entry.stickerImageName);
  for (auto option : allAppIconOptions()) names.insert(previewImageName(option));
  for (const auto& logo : Welcome::featuredStrategyLogos()) names.insert(logo);
  for (const auto& feature : FeaturesIntroScreen::features()) names.insert(feature.imageName);
  return names;
}

// The names written in the sources: every literal handed to an image, and every literal named
// like an asset (the sticker, icon, logo, stamp and preview names the screens, the widget and
// the Live Activity pass around).
std::set<std::string> namesFromSources() {
  const std::regex image(R"re(AssetImage\(([^()]*)\))re");
  const std::regex literal(R"re("([^"\\]*)")re");
  const std::regex assetLike(
      R"re("([A-Z][A-Za-z0-9+]*(Sticker|Icon|Logo|Stamp|Preview)[A-Za-z0-9]*)")re");
  std::set<std::string> names;
  for (const char* dir : {"app", "extensions", "core"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MURVI_SOURCE_DIR) / dir)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), image), end; it != end; ++it) {
        const std::string call = (*it)[1];
        for (std::sregex_iterator l(call.begin(), call.end(), literal); l != end; ++l)
          names.insert((*l)[1]);
      }
      for (std::sregex_iterator it(source.begin(), source.end(), assetLike), end; it != end; ++it)
        names.insert((*it)[1]);
    }
  }
  return names;
}

TEST(AssetNames, EveryNameTheCodeCanAskForHasItsOwnDrawing) {
  auto names = namesFromData();
  const auto fromSources = namesFromSources();
  names.insert(fromSources.begin(), fromSources.end());
  ASSERT_GT(names.size(), 30u) << "the walk found the names";
  EXPECT_TRUE(names.count("Manual + Timer") && names.count("NFC+TimerSticker") &&
              names.count("PlayStickerIcon") && names.count("AppIconBluePreview"));
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    std::string_view drawing;
    for (const auto& asset : device::appAssets())
      if (asset.path == "/" + name + ".svg") drawing = asset.body;
    EXPECT_NE(drawing.find("<svg"), std::string_view::npos) << "no drawing for \"" << name << "\"";
  }
}

}  // namespace
}  // namespace murvi
