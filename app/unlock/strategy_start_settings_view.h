#pragma once
// The start settings of a profile being edited, in the sheet of its strategy's kind (timer,
// pause or temporary access), and the host in which any strategy's own view is shown as a sheet.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/strategies/blocking_strategy.h"
#include "core/strategies/strategy_sheet.h"
#include "core/strategies/strategy_start_settings_kind.h"
#include "platform/foundation/data.h"
#include "platform/ui/ui.h"

namespace murvi {

// The kind of start settings a strategy asks for: timer first, then pause, then the two
// temporary-access strategies; none for the others and for no strategy.
std::optional<StrategyStartSettingsKind> forStrategy(const BlockingStrategy* strategy);

// Edits the draft's start settings. `profileName` is the draft's name; `strategyData` the
// draft's stored settings, replaced when the sheet reports and left alone when it is cancelled.
struct StrategyStartSettingsView {
  StrategyStartSettingsKind kind = StrategyStartSettingsKind::timer;
  std::string profileName;
  platform::ui::Binding<std::optional<platform::foundation::Data>> strategyData =
      platform::ui::Binding<std::optional<platform::foundation::Data>>::constant(std::nullopt);

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// The view of a sheet a strategy handed over.
platform::ui::View strategySheetView(const StrategySheet& sheet);

// Shows a strategy's view as a content-sized sheet with its detents as fallback.
struct BlockingStrategyActionView {
  std::optional<platform::ui::View> customView;
  std::set<PresentationDetent> presentationDetents;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
