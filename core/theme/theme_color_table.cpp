#include "core/theme/theme_color_table.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/foundation/user_defaults.h"

namespace murvi {

using platform::foundation::UserDefaults;

namespace {

struct NamedHex {
  const char* name;
  const char* hex;
};

constexpr NamedHex kThemeColors[] = {
    {"Grimace Purple", "#894fa3"}, {"Ocean Blue", "#007aff"},     {"Mint Fresh", "#00c6bf"},
    {"Lime Zest", "#7fd800"},      {"Sunset Coral", "#ff5966"},   {"Hot Pink", "#ff2da5"},
    {"Tangerine", "#ff9300"},      {"Lavender Dream", "#ba8eff"}, {"San Diego Merlot", "#7a1e3a"},
    {"Forest Green", "#0b6e4f"},   {"Miami Vice", "#ff6ec7"},     {"Electric Lemonade", "#ccff00"},
    {"Neon Grape", "#b026ff"},     {"Slate Stone", "#708090"},    {"Warm Sandstone", "#c4a77d"},
    {"Midnight Navy", "#191970"},  {"Cherry Bomb", "#de3163"},    {"Turquoise Wave", "#40e0d0"},
    {"Golden Hour", "#ffb347"},
};

}  // namespace

const std::vector<ThemeColorEntry>& ThemeColorTable::availableColors() {
  // A function-local static is initialised once, thread-safely.
  static const std::vector<ThemeColorEntry> table = [] {
    std::vector<ThemeColorEntry> entries;
    for (const auto& [name, hex] : kThemeColors) entries.push_back({name, colorFromHex(hex)});
    return entries;
  }();
  return table;
}

// Looked up in the list itself: a program that only shows its colour (a widget) reads one
// colour, not the whole table.
ThemeColor ThemeColorTable::colorNamed(const std::optional<std::string>& name) {
  if (name) {
    for (const auto& [entryName, hex] : kThemeColors)
      if (*name == entryName) return colorFromHex(hex);
  }
  return colorFromHex(kThemeColors[0].hex);
}

std::string ThemeColorTable::storedColorName() {
  // Every screen asks for the colour many times a frame. The suite's change count is one cheap
  // query that moves with any write to it, from this process or another, so the name is read
  // again only after a write. The count is taken before the name: a write falling between the
  // two leaves a newer name under an older count, which the next call reads again.
  // The suite follows the device directory, and two directories' counts may be equal, so the
  // name is kept for one file.
  static std::mutex mutex;
  static std::filesystem::path store;
  static std::uint64_t seen = 0;
  static std::string name;
  UserDefaults& group = UserDefaults::group();
  const std::uint64_t version = group.changeCount();
  auto file = group.file();
  std::lock_guard lock(mutex);
  if (store != file || seen != version) {
    name = group.string(kThemeColorNameKey).value_or(kDefaultThemeColorName);
    store = std::move(file);
    seen = version;
  }
  return name;
}

void ThemeColorTable::storeColorName(const std::string& name) {
  UserDefaults::group().set(kThemeColorNameKey, name);
}

}  // namespace murvi
