#pragma once
// One blocking strategy as a list row: its sticker, name and description, and small labels
// for how it starts and stops, with a selection mark, a chevron or nothing at the end.

#include <functional>
#include <memory>

#include "core/strategies/blocking_strategy.h"
#include "platform/ui/ui.h"

namespace murvi {

// The strategy's sticker, resizable; the NFC sticker when there is no strategy.
platform::ui::View BlockingStrategyIconImage(const BlockingStrategy* strategy);

struct StrategyRow {
  enum class AccessoryStyle { selection, chevron, none };

  std::shared_ptr<BlockingStrategy> strategy;
  bool isSelected = false;
  std::function<void()> onTap;
  AccessoryStyle accessoryStyle = AccessoryStyle::none;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
