#pragma once
// A running session's time as the launcher and the session screen show it: whole seconds
// (fraction cut, negative as zero) as "HH:MM:SS", hours not capped.

#include <string>

namespace murvi {

std::string sessionClockText(double seconds);

}  // namespace murvi
