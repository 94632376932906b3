#pragma once
// The program's App Shortcuts: seven ready-made shortcuts over the session intents, each with
// its phrases, short title and symbol. Each time the system asks, the list is built anew.

#include <vector>

#include "platform/intents/app_shortcut.h"

namespace murvi {

class MurviShortcutsProvider : public platform::intents::AppShortcutsProvider {
 public:
  std::vector<platform::intents::AppShortcut> appShortcuts() const override;
};

}  // namespace murvi
