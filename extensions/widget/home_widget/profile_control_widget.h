#pragma once
// The home-screen profile widget as the system knows it: its kind, settings intent, provider,
// the view of each entry on its container background, the gallery's name and description and
// the families it offers.

#include <string>
#include <vector>

#include "extensions/widget/home_widget/profile_control_provider.h"
#include "platform/ui/ui.h"
#include "platform/widgets/widget_family.h"

namespace murvi {

struct ProfileControlWidget {
  static constexpr const char* kKind = "ProfileControlWidget";
  static constexpr const char* kDisplayName = "Murvi Profile";
  static constexpr const char* kDescription =
      "Your focus, at a glance. Weekly charts, a monthly activity grid, and your profile in your "
      "theme.";

  std::string kind = kKind;

  static const std::vector<platform::widgets::WidgetFamily>& supportedFamilies();
  ProfileControlProvider provider() const { return ProfileControlProvider{}; }
  // The entry's view on the widget's background; the family comes from the environment.
  static platform::ui::View content(const ProfileWidgetEntry& entry);
};

}  // namespace murvi
