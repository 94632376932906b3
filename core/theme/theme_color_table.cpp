#include "core/theme/theme_color_table.h"

#include <utility>

#include "platform/foundation/user_defaults.h"

namespace murvi {

using platform::foundation::UserDefaults;

const std::vector<ThemeColorEntry>& ThemeColorTable::availableColors() {
  // A function-local static is initialised once, thread-safely.
  static const std::vector<ThemeColorEntry> table = [] {
    const std::pair<const char*, const char*> hexes[] = {
        {"Grimace Purple", "#894fa3"},    {"Ocean Blue", "#007aff"},
        {"Mint Fresh", "#00c6bf"},        {"Lime Zest", "#7fd800"},
        {"Sunset Coral", "#ff5966"},      {"Hot Pink", "#ff2da5"},
        {"Tangerine", "#ff9300"},         {"Lavender Dream", "#ba8eff"},
        {"San Diego Merlot", "#7a1e3a"},  {"Forest Green", "#0b6e4f"},
        {"Miami Vice", "#ff6ec7"},        {"Electric Lemonade", "#ccff00"},
        {"Neon Grape", "#b026ff"},        {"Slate Stone", "#708090"},
        {"Warm Sandstone", "#c4a77d"},    {"Midnight Navy", "#191970"},
        {"Cherry Bomb", "#de3163"},       {"Turquoise Wave", "#40e0d0"},
        {"Golden Hour", "#ffb347"},
    };
    std::vector<ThemeColorEntry> entries;
    for (const auto& [name, hex] : hexes) entries.push_back({name, colorFromHex(hex)});
    return entries;
  }();
  return table;
}

ThemeColor ThemeColorTable::colorNamed(const std::optional<std::string>& name) {
  const auto& table = availableColors();
  if (name)
    for (const auto& entry : table)
      if (entry.name == *name) return entry.color;
  return table.front().color;
}

std::string ThemeColorTable::storedColorName() {
  return UserDefaults::group().string(kThemeColorNameKey).value_or(kDefaultThemeColorName);
}

void ThemeColorTable::storeColorName(const std::string& name) {
  UserDefaults::group().set(kThemeColorNameKey, name);
}

}  // namespace murvi
