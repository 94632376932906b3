#pragma once
// The user's accent colour for every screen, as an observable manager over the stored name in
// the app-group suite. It keeps no copy of the name beyond one evaluation of the screens: every
// other read goes to the suite, so further instances (the widget extension's) behave the same as
// the shared one.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/theme/theme_color_table.h"
#include "platform/ui/color.h"
#include "platform/ui/observable.h"

namespace murvi {

class ThemeManager : public platform::ui::Observable {
 public:
  struct NamedColor {
    std::string name;
    platform::ui::Color color;
  };

  // The process's single instance, created on first use.
  static ThemeManager& shared();

  std::string themeColorName() const;
  void setThemeColorName(const std::string& name);

  std::string selectedColorName() const { return themeColorName(); }
  // Stores the name (any text, also an unchanged one), makes observers redraw and asks for
  // fresh "ProfileControlWidget" timelines, in that order.
  void setSelectedColorName(const std::string& name);

  // The colour of the stored name; "Grimace Purple" when it names no entry.
  platform::ui::Color themeColor() const;

  static const std::vector<NamedColor>& availableColors();
  static platform::ui::Color colorNamed(const std::optional<std::string>& name);
  static platform::ui::Color toColor(const ThemeColor& color);

 private:
  // The colour read in the evaluation numbered `colorEvaluation_`: every row of a list draws with
  // it, and each read is a query of the suite.
  mutable std::mutex colorMutex_;
  mutable std::uint64_t colorEvaluation_ = 0;
  mutable platform::ui::Color color_;
};

}  // namespace murvi
