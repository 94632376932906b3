#pragma once
// The session controller's live state and the strategies it offers; redrawn on each change.
// Needs the StrategySheetPresenter in the environment.

#include "core/strategies/strategy_manager.h"
#include "platform/ui/ui.h"

namespace murvi {

struct StrategyManagerDebugCard {
  StrategyManager* strategyManager = nullptr;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
