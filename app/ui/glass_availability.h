#pragma once
// Whether the system offers the glass button styles and effects (iOS 26 and later). The
// buttons of the kit draw a capsule or a material instead where it does not. Our stand-in is a
// current system, so the glass is there unless a screen or test says otherwise.

#include "platform/ui/environment.h"

namespace murvi::env {

inline const platform::ui::EnvironmentKey<bool> glassEffectsAvailable{"murvi.glassEffectsAvailable",
                                                                      true};

}  // namespace murvi::env
