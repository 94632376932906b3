#pragma once
// App Shortcuts: ready-made shortcuts the app declares, which the system offers in Shortcuts,
// Siri and Spotlight without the user building anything. A phrase is text with tokens:
// ${applicationName} for the app's name, and ${key} for the intent's parameter `key`, for which
// the system puts in each value that the parameter's query suggests.

#include <string>
#include <vector>

namespace platform::intents {

struct AppShortcut {
  static constexpr const char* applicationName = "${applicationName}";

  std::string intent;  // the intent's type name; the system creates it with no parameter set
  std::vector<std::string> phrases;
  std::string shortTitle;
  std::string systemImageName;
  bool operator==(const AppShortcut&) const = default;
};

class AppShortcutsProvider {
 public:
  virtual ~AppShortcutsProvider() = default;
  // Built anew each time the system asks.
  virtual std::vector<AppShortcut> appShortcuts() const = 0;
};

}  // namespace platform::intents
