#pragma once
// The emergency unblock sheet: how many unblocks are left and when the allowance refills, the
// refill interval (2, 4, 6 or 8 weeks), and the unblock itself behind a pane of glass that
// takes three taps. The allowance belongs to the session controller; this screen changes it
// only through it.

#include <functional>
#include <optional>
#include <string>

#include "platform/data/model_context.h"
#include "platform/foundation/date.h"
#include "platform/ui/ui.h"

namespace murvi {

struct EmergencyView {
  platform::data::ModelContext* context = nullptr;  // outlives the sheet

  // Shown when the ended session could not be saved; no unblock is spent then.
  static constexpr const char* kUnsavedUnblockMessage =
      "The session ended, but it could not be saved, so no emergency unblock was used.";

  // Needs the StrategyManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// Draws the screen from plain values and reports the user's two decisions.
struct EmergencyAccessContent {
  int remainingUnblocks = 0;
  int resetPeriodInWeeks = 4;
  std::optional<platform::foundation::Date> nextResetDate;
  bool isPerformingEmergencyUnblock = false;
  std::function<void(int weeks)> onResetPeriodChange;
  std::function<void()> onUnblock;

  static std::string counterText(int remaining);
  // "Mar 14"
  static std::string nextResetText(platform::foundation::Date date);
  static std::string lastUnblockMessage(
      const std::optional<platform::foundation::Date>& nextResetDate);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
