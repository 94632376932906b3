#pragma once
// The three kinds of start settings a strategy can ask for, and the settings a profile gets
// when it needs some and has none yet.

#include <optional>
#include <string_view>

#include "platform/foundation/data.h"

namespace murvi {

enum class StrategyStartSettingsKind { timer, pauseTimer, temporaryAccess };

std::string_view rawValue(StrategyStartSettingsKind kind);  // "timer", "pauseTimer", ...
std::optional<StrategyStartSettingsKind> strategyStartSettingsKindFromRawValue(
    std::string_view raw);

// The JSON of the kind's default record; absent only when encoding fails.
std::optional<platform::foundation::Data> defaultStrategyData(StrategyStartSettingsKind kind);

}  // namespace murvi
