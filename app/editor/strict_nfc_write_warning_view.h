#pragma once
// The warning shown before a profile's link is written to an NFC tag while the profile already
// unlocks with an NFC tag: writing over that tag could change what the unlock reads. It only
// reports the user's choice; the caller writes and dismisses.

#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

struct StrictNFCWriteWarningView {
  std::string profileName;
  std::function<void()> onCancel;
  std::function<void()> onContinue;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
