#pragma once
// The system's picker of apps and categories, over the device's installed apps: a search
// field, each category with a switch for the whole category and a disclosure of its apps, and
// a switch for every single app. It writes the bound selection at once, as the system's does.

#include "platform/screentime/family_activity_selection.h"
#include "platform/ui/ui.h"

namespace platform::screentime {

struct FamilyActivityPicker {
  ui::Binding<FamilyActivitySelection> selection;

  ui::View body(ui::Context& ctx) const;
  ui::View view() const { return ui::embed(*this); }
};

// Whether `name` contains `query`, ignoring case and accents as the system's search does; an
// empty or blank query matches every name.
bool activityNameMatches(const std::string& name, const std::string& query);

}  // namespace platform::screentime
