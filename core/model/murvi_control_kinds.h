#pragma once
// The kinds of the two Control Center controls. The widget extension declares the controls;
// the app-group writers reload them by these names after every change they show.

#include <string_view>

namespace murvi {

// Starts and stops one chosen profile.
inline constexpr std::string_view kMurviProfileSessionControl = "MurviProfileSessionControl";
// Starts and ends a break of the running session.
inline constexpr std::string_view kMurviBreakSessionControl = "MurviBreakSessionControl";

}  // namespace murvi
