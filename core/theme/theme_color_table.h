#pragma once
// The nineteen named theme colours and the stored name of the user's pick in the app-group
// suite. Every program of the device reads the same key, so the main program, the widget and
// the blocking screen draw with one colour. A name written by any process is seen on the next
// read: the copy kept between reads is checked against the suite's change count each time.

#include <optional>
#include <string>
#include <vector>

#include "core/theme/theme_color.h"

namespace murvi {

struct ThemeColorEntry {
  std::string name;  // unique; the entry's identity
  ThemeColor color;
  bool operator==(const ThemeColorEntry&) const = default;
};

class ThemeColorTable {
 public:
  static constexpr const char* kThemeColorNameKey = "murviThemeColorName";
  static constexpr const char* kDefaultThemeColorName = "Grimace Purple";

  // In the order the settings screen lists them; built once per process.
  static const std::vector<ThemeColorEntry>& availableColors();

  // The colour of the first entry named exactly `name` (case-sensitive); the first entry's
  // colour for no name or no match.
  static ThemeColor colorNamed(const std::optional<std::string>& name);

  // The stored name, "Grimace Purple" when absent. Any text may be stored.
  static std::string storedColorName();
  static void storeColorName(const std::string& name);
};

}  // namespace murvi
