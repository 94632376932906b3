#pragma once
// The sheet in which the user chooses the apps and categories a profile covers: the system's
// activity picker bound straight to the draft's selection, a live counter against the limit of
// 50 items, and the two alerts that explain that limit.

#include "platform/screentime/family_activity_selection.h"
#include "platform/ui/ui.h"

namespace murvi {

struct AppPicker {
  static constexpr std::size_t kItemLimit = 50;

  platform::ui::Binding<platform::screentime::FamilyActivitySelection> selection;
  platform::ui::Binding<bool> isPresented;
  bool allowMode = false;

  // Needs the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
