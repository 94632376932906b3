#pragma once
// What the system does with an app's intents, on the app's side of the host: it knows the
// intent types by name, performs one with its parameters given as text (resolving entity
// parameters through their queries) and turns the outcome into a dialog, a value or an error
// text; and it lists the app's App Shortcuts with their phrases spelt out. Like the system, it
// reads the values of parameterised phrases only when the app asks it to
// (`updateAppShortcutParameters`) and keeps them until the next time.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"
#include "platform/intents/app_intent.h"
#include "platform/intents/app_shortcut.h"

namespace platform::intents {

struct IntentOutcome;  // intent_outcome.h

// How Shortcuts shows an intent as an action: its title, the summary sentence with a
// placeholder ("‹Profile›") where a parameter's value goes, the parameters listed below the
// sentence, and whether it may run for a Live Activity or control without opening the app.
struct IntentPresentation {
  struct Parameter {
    std::string key;
    std::string title;
    bool isRequired = true;
    std::optional<std::string> controlStyle;
    bool operator==(const Parameter&) const = default;
  };
  std::string title;
  std::string summary;                          // the title when the intent declares none
  std::vector<Parameter> additionalParameters;  // those the summary does not name
  // The entity types of the parameters, by parameter key, and of the returned value, each with
  // the properties Shortcuts offers of it.
  std::map<std::string, EntityTypeDescription> parameterEntities;
  std::optional<EntityTypeDescription> returnedEntity;
  bool isLiveActivityIntent = false;
  bool operator==(const IntentPresentation&) const = default;
};

// One App Shortcut as the system offers it.
struct ShortcutListing {
  std::string intent;
  std::string shortTitle;
  std::string systemImageName;
  std::vector<std::string> phrases;  // tokens replaced
  std::optional<IntentPresentation> action;
  bool operator==(const ShortcutListing&) const = default;
};

void to_json(foundation::Json& j, const ShortcutListing& s);

class AppIntentsRuntime {
 public:
  explicit AppIntentsRuntime(std::string applicationName);
  ~AppIntentsRuntime();

  template <class Intent>
  void add() {
    auto description = Intent::description();
    types_[description.typeName] = {description, [] { return std::make_unique<Intent>(); }};
  }
  void setShortcutsProvider(std::unique_ptr<AppShortcutsProvider> provider);

  std::optional<IntentDescription> description(const std::string& typeName) const;
  // None for an unknown intent.
  std::optional<IntentPresentation> presentation(const std::string& typeName) const;

  // Creates the intent, fills in the parameters and performs it. Unknown intents and
  // parameters, values that cannot be resolved, a missing required parameter and whatever the
  // intent throws all come back as the error text; nothing is thrown.
  IntentOutcome perform(const std::string& typeName,
                        const std::map<std::string, std::string>& parameters) const;

  // Reads again the values of every parameter that a shortcut phrase names. A query that fails
  // leaves that parameter without values.
  void updateAppShortcutParameters();
  // The provider's shortcuts in order, each phrase with the application name put in; a phrase
  // that names a parameter becomes one phrase per value last read, or none without values.
  std::vector<ShortcutListing> appShortcuts() const;
  // The discoverable intents that no App Shortcut offers, by name: Shortcuts lists them as the
  // app's actions with their summaries, without phrases.
  std::vector<ShortcutListing> otherActions() const;

 private:
  struct Type {
    IntentDescription description;
    std::function<std::unique_ptr<AppIntent>()> make;
  };

  std::string applicationName_;
  std::map<std::string, Type> types_;
  std::unique_ptr<AppShortcutsProvider> provider_;
  // intent type name → parameter key → values read by the last update.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> parameterValues_;
};

}  // namespace platform::intents
