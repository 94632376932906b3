/*
 * Gives the colour scheme, scene phase and edit mode enums their lower-case names.
 */
#include "platform/ui/environment.h"

namespace platform::ui {

std::string toString(ColorScheme s) { return s == ColorScheme::dark ? "dark" : "light"; }

std::string toString(ScenePhase p) {
  switch (p) {
    case ScenePhase::active:
      return "active";
    case ScenePhase::inactive:
      return "inactive";
    case ScenePhase::background:
      return "background";
  }
  // Reached only by a value outside the enum, since the switch returns for each enumerator; the
  // edit mode version ends likewise.
  return "active";
}

std::string toString(EditMode m) {
  switch (m) {
    case EditMode::inactive:
      return "inactive";
    case EditMode::active:
      return "active";
    case EditMode::transient:
      return "transient";
  }
  return "inactive";
}

}  // namespace platform::ui
