#pragma once
// The editor's form section for a password-protected profile: whether it is locked or open for
// editing, with the one matching action (unlock, or lock again at once).

#include <functional>

#include "platform/ui/ui.h"

namespace murvi {

struct ProfileLockStatusSection {
  bool isLocked = true;
  bool isBlocking = false;
  std::function<void()> onUnlock;
  std::function<void()> onLock;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
