/*
 * Builds the table of App Shortcuts that the dispatcher hands to the runtime at start-up. Each
 * entry ties an intent, by its type name as text, to the phrases that run it and to the title and
 * symbol shown for it.
 */
#include "app/intents/murvi_shortcuts_provider.h"

#include <string>

namespace murvi {

using platform::intents::AppShortcut;

std::vector<AppShortcut> MurviShortcutsProvider::appShortcuts() const {
  const std::string app = AppShortcut::applicationName;
  // The compiler does not check these names: each must equal the typeName in the intent's
  // description. One phrase holds ${profile}, and its values come from the profiles, which is why
  // saves refresh them.
  return {
      {"StartProfileIntent",
       {"Start a profile in " + app, "Start ${profile} in " + app, "Start blocking with " + app},
       "Start Profile",
       "play.circle"},
      {"StopActiveSessionIntent",
       {"Stop my session in " + app, "Stop blocking with " + app},
       "Stop Session",
       "stop.circle"},
      {"PauseActiveSessionIntent",
       {"Pause my session in " + app, "Pause blocking with " + app},
       "Pause Session",
       "pause.circle"},
      {"StartBreakIntent",
       {"Start a break in " + app, "Take a break with " + app},
       "Start Break",
       "cup.and.saucer"},
      {"EndBreakIntent",
       {"End my break in " + app, "Stop my break in " + app},
       "End Break",
       "play.circle"},
      {"CheckSessionActiveIntent",
       {"Am I blocking apps with " + app, "Is my session active in " + app},
       "Check Session",
       "checkmark.circle"},
      {"GetActiveSessionInfoIntent",
       {"What profile is active in " + app, "Get my session info in " + app},
       "Session Info",
       "info.circle"},
  };
}

}  // namespace murvi
