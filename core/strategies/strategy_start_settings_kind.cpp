/*
 * Maps each kind of start settings to a fixed text and to a default record encoded as JSON. The
 * lookup from text goes back through rawValue, so both directions share one spelling, and no state
 * is kept between calls.
 */
#include "core/strategies/strategy_start_settings_kind.h"

#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/json_coding.h"

namespace murvi {
namespace foundation = platform::foundation;

std::string_view rawValue(StrategyStartSettingsKind kind) {
  switch (kind) {
    case StrategyStartSettingsKind::timer:
      return "timer";
    case StrategyStartSettingsKind::pauseTimer:
      return "pauseTimer";
    case StrategyStartSettingsKind::temporaryAccess:
      return "temporaryAccess";
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer; it
  // then reads as the timer kind.
  return "timer";
}

std::optional<StrategyStartSettingsKind> strategyStartSettingsKindFromRawValue(
    std::string_view raw) {
  // A new kind must be added to this list as well as to the switch above, or its own text would
  // not be recognised. The match is exact: "Timer" gives nothing.
  for (auto kind : {StrategyStartSettingsKind::timer, StrategyStartSettingsKind::pauseTimer,
                    StrategyStartSettingsKind::temporaryAccess}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::optional<foundation::Data> defaultStrategyData(StrategyStartSettingsKind kind) {
  try {
    switch (kind) {
      case StrategyStartSettingsKind::timer:
        return foundation::encodeToData(
            StrategyTimerData{.durationInMinutes = 60, .hideStopButton = false});
      case StrategyStartSettingsKind::pauseTimer:
        return foundation::encodeToData(StrategyPauseTimerData{.pauseDurationInMinutes = 15});
      case StrategyStartSettingsKind::temporaryAccess:
        return foundation::encodeToData(
            SoftUnblockStrategyData{.accessDurationInMinutes = 15,
                                    .maximumUnblockCount = 3,
                                    .allowanceResetIntervalInHours = {}});
    }
  } catch (const foundation::EncodingError&) {
    // Ignored: absent settings make the strategy ask for them at the next start.
  }
  // A caught encoding error ends here, as does a value outside the enumerators.
  return std::nullopt;
}

}  // namespace murvi
