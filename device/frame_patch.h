#pragma once
// The change from one screen's HTML to the next, as the page applies it: both sides cut the
// HTML before every tag ("<" never appears in escaped text), and a patch lists the token runs
// that changed. A one-row change in a long list then costs that row, not the whole screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json_fwd.h"

namespace murvi::device {

// The HTML cut before every "<"; joined again they give the HTML back.
std::vector<std::string_view> htmlTokens(std::string_view html);

// Hunks [at, removed, [inserted tokens...]], `at` counting tokens of `from`, in increasing
// order; applied from the last to the first they turn `from` into `to`. Null when the change is
// too large for a patch to pay (the page then takes the whole HTML).
platform::foundation::Json framePatch(std::string_view from, std::string_view to);

// `from` with a patch applied (what the page does; tests and benchmarks check it with this).
std::string applyFramePatch(std::string_view from, const platform::foundation::Json& patch);

}  // namespace murvi::device
