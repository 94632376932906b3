#pragma once
// The home screen's alerts: a horizontally scrolling row of red cards (nothing at all without
// alerts), and the detail sheet of one alert with its explanation, why its action is
// unavailable when it is, and the action button.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/home/home_alert.h"
#include "platform/ui/ui.h"

namespace murvi {

struct HomeAlertsView {
  std::vector<HomeAlert> alerts;
  std::function<void(const HomeAlert&)> onAlertTapped;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct HomeAlertDetailView {
  HomeAlert alert;
  std::optional<std::string> disabledReason;
  std::function<void()> onPrimaryAction;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
