#pragma once
// The sheet in which the user sets the temporary-access allowance: how many opens, how long
// each lasts, and whether the opens come back after some hours. It reports one
// SoftUnblockStrategyData to its caller and closes itself; the cross closes it reporting nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/soft_unblock_strategy_data.h"
#include "platform/foundation/data.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SoftUnblockConfigurationView {
  std::string profileName;
  std::string actionTitle;
  std::function<void(const SoftUnblockStrategyData&)> onStart;
  std::int64_t maximumUnblockCount = 3;
  std::int64_t accessDurationInMinutes = 15;
  std::optional<std::int64_t> allowanceResetIntervalInHours;
  std::int64_t lastAllowanceResetIntervalInHours = 6;

  // The sheet for stored settings, read by the record's decode-and-normalise rule.
  static SoftUnblockConfigurationView fromStoredSettings(
      std::string profileName, std::string actionTitle,
      const std::optional<platform::foundation::Data>& strategyData,
      std::function<void(const SoftUnblockStrategyData&)> onStart);
  // Absent or undecodable: 15 minutes, 3 opens, no reset; else clamped into 5...60 minutes and
  // 1...10 opens, with a reset interval only when it lies in 1...24 hours.
  static SoftUnblockStrategyData normalizedSettings(
      const std::optional<platform::foundation::Data>& data);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
