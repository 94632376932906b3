#pragma once
// The form rows that open the app, domain and schedule pickers and say in one line what is
// chosen. They only read what they show; the caller's `buttonAction` raises its picker flag.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/blocked_profile_schedule.h"
#include "platform/screentime/family_activity_selection.h"
#include "platform/ui/ui.h"

namespace murvi {

struct BlockedProfileAppSelector {
  platform::screentime::FamilyActivitySelection selection;
  std::function<void()> buttonAction;
  bool allowMode = false;
  bool disabled = false;
  std::optional<std::string> disabledText;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileDomainSelector {
  std::vector<std::string> domains;
  std::function<void()> buttonAction;
  bool allowMode = false;
  bool disabled = false;
  std::optional<std::string> disabledText;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileScheduleSelector {
  BlockedProfileSchedule schedule;
  std::function<void()> buttonAction;
  bool disabled = false;
  std::optional<std::string> disabledText;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
