#pragma once
// The two Control Center controls: the break toggle of the running session and the per-placed
// profile toggle. They only read (the app group's running-session snapshot, and the store's
// profile list for the profile control) and hand their flips to the app as intents.

#include <optional>
#include <string>

#include "extensions/widget/controls/murvi_control_icon.h"
#include "extensions/widget/controls/murvi_control_state.h"
#include "extensions/widget/home_widget/profile_selection_intent.h"
#include "platform/widgets/control_widget.h"

namespace murvi {

struct BreakSessionControlProvider {
  MurviControlState previewValue() const { return MurviControlState(); }
  // Never fails: an unreadable snapshot counts as none.
  MurviControlState currentValue() const;
};

struct BreakSessionControl {
  static constexpr const char* kKind = "MurviBreakSessionControl";
  static constexpr const char* kDisplayName = "Murvi Break";
  static constexpr const char* kDescription =
      "Start or end a break in your active session using its remaining break allowance.";

  static platform::widgets::ControlToggle content(const MurviControlState& state);
};

// The profile control's settings, one per placed control.
struct ProfileSessionControlConfiguration {
  static constexpr const char* kTitle = "Choose Profile";
  std::optional<WidgetProfileEntity> profile;
  MurviControlIcon icon = MurviControlIcon::hourglass;
};

struct ProfileSessionControlProvider {
  struct Value {
    std::string profileID;  // empty when no profile is known
    std::string name;
    bool isActive = false;
    MurviControlIcon icon = MurviControlIcon::hourglass;
    bool operator==(const Value&) const = default;
  };

  Value previewValue(const ProfileSessionControlConfiguration& configuration) const;
  // Throws the store's error.
  Value currentValue(const ProfileSessionControlConfiguration& configuration) const;
};

struct ProfileSessionControl {
  static constexpr const char* kKind = "MurviProfileSessionControl";
  static constexpr const char* kDisplayName = "Murvi Profile";
  static constexpr const char* kDescription =
      "Start a profile like the Start Murvi Profile shortcut, or stop it when background stops are "
      "allowed.";
  static constexpr bool promptsForUserConfiguration = true;

  static platform::widgets::ControlToggle content(
      const ProfileSessionControlProvider::Value& value);
};

}  // namespace murvi
