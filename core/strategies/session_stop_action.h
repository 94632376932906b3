#pragma once
// The one rule for a running session's stop control, shared by every screen that offers it:
// what it reads (from the strategy's catalogue entry and whether the session is paused) and
// whether the user may use it now (a hidden timer stop, a hard-mode lock). Screens turn it into
// their own controls; they do not decide it.

#include <optional>
#include <string>

#include "core/model/strategy_catalogue.h"

namespace murvi {

class BlockedProfiles;

// The stop control's title, symbol and sticker.
struct SessionActionButton {
  std::string title;
  std::string systemImage;
  std::optional<std::string> stickerImageName;
  bool operator==(const SessionActionButton&) const = default;
};

struct SessionStopAction {
  SessionActionButton button;
  bool isAllowed = false;
  bool operator==(const SessionStopAction&) const = default;
};

// A pause strategy's control pauses a running session and ends a paused one; every other
// strategy's stops. A control the user may not use reads as locked.
SessionActionButton sessionActionButton(const StrategyCatalogueEntry& strategy, bool isPaused,
                                        bool canStop);

// The profile's strategy (absent or unknown: the NFC strategy) decides the button; the profile's
// timer settings and the hard-mode lock decide whether it may be used.
SessionStopAction sessionStopAction(const BlockedProfiles& profile, double elapsedSeconds,
                                    bool isPaused, bool isHardModeLocked);

}  // namespace murvi
