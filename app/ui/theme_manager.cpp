/*
 * Serves the accent colour from the stored name and remembers the result for the length of one
 * screen evaluation. Setting a name goes to the store first and then drops the remembered colour,
 * so the next read looks the name up again.
 */
#include "app/ui/theme_manager.h"

#include "platform/ui/evaluation_clock.h"
#include "platform/widget_reload/widget_center.h"

namespace murvi {

namespace {
constexpr const char* kProfileControlWidgetKind = "ProfileControlWidget";
}

ThemeManager& ThemeManager::shared() {
  static ThemeManager instance;  // thread-safe once-initialisation
  return instance;
}

std::string ThemeManager::themeColorName() const { return ThemeColorTable::storedColorName(); }

void ThemeManager::setThemeColorName(const std::string& name) {
  ThemeColorTable::storeColorName(name);
  std::lock_guard lock(colorMutex_);
  // Without this reset, a read later in the same evaluation would still return the old colour.
  colorEvaluation_ = 0;
}

void ThemeManager::setSelectedColorName(const std::string& name) {
  setThemeColorName(name);
  objectWillChange();
  platform::widgets::WidgetCenter::shared().reloadTimelines(kProfileControlWidgetKind);
}

platform::ui::Color ThemeManager::themeColor() const {
  const std::uint64_t evaluation = platform::ui::evaluationSerial();
  std::lock_guard lock(colorMutex_);
  // Serial 0 never matches, so such reads always go to the store. In evaluation 7 the first read
  // stores the colour with 7, and later ones return it directly.
  if (evaluation != 0 && evaluation == colorEvaluation_) return color_;
  color_ = colorNamed(themeColorName());
  colorEvaluation_ = evaluation;
  return color_;
}

const std::vector<ThemeManager::NamedColor>& ThemeManager::availableColors() {
  static const std::vector<NamedColor> colors = [] {
    std::vector<NamedColor> out;
    for (const auto& e : ThemeColorTable::availableColors())
      out.push_back({e.name, toColor(e.color)});
    return out;
  }();
  return colors;
}

platform::ui::Color ThemeManager::colorNamed(const std::optional<std::string>& name) {
  return toColor(ThemeColorTable::colorNamed(name));
}

platform::ui::Color ThemeManager::toColor(const ThemeColor& c) {
  return platform::ui::Color::rgb(c.red, c.green, c.blue, c.opacity);
}

}  // namespace murvi
