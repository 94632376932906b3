#pragma once
// The sheet in which the user chooses a profile's blocking strategy: the strategies grouped by
// picker category in horizontally scrolling rows of cards; a card opens the strategy's details,
// and only the details' "Use this strategy" changes the bound selection.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/strategies/blocking_strategy.h"
#include "platform/ui/ui.h"

namespace murvi {

struct StrategyPickerSection {
  std::string title;
  std::string description;
  std::vector<std::shared_ptr<BlockingStrategy>> strategies;
};

struct StrategyPicker {
  std::vector<std::shared_ptr<BlockingStrategy>> strategies;
  platform::ui::Binding<std::shared_ptr<BlockingStrategy>> selectedStrategy;
  platform::ui::Binding<bool> isPresented;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // One section per picker category that has strategies, in the categories' fixed order.
  std::vector<StrategyPickerSection> sections() const;
};

struct StrategyPickerHorizontalSection {
  StrategyPickerSection section;
  std::optional<std::string> selectedStrategyId;
  std::function<void(const std::shared_ptr<BlockingStrategy>&)> onSelect;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct StrategyPickerCard {
  std::shared_ptr<BlockingStrategy> strategy;
  bool isSelected = false;
  std::function<void()> onTap;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct StrategyDetailsSheet {
  std::shared_ptr<BlockingStrategy> strategy;
  bool isSelected = false;
  std::function<void()> onCancel;
  std::function<void()> onSelect;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
