/*
 * Turns a table of intent types into performed actions and listings. Performing, presenting and
 * reading suggested values each make a new intent from the table and work through the parameter
 * bindings it hands out, so the intent object carries nothing from one call to the next. Phrases
 * depend on stored state: the types must be registered, a provider set and
 * updateAppShortcutParameters run, in that order, before appShortcuts can spell out a phrase that
 * names a parameter. A new provider empties those stored values, so the update must run again.
 */
#include "platform/intents/app_intents_runtime.h"

#include <algorithm>
#include <exception>

#include "platform/foundation/json_coding.h"
#include "platform/intents/intent_outcome.h"
#include "platform/intents/intent_result.h"

namespace platform::intents {

namespace coding = foundation::coding;
using foundation::Json;

namespace {

constexpr std::string_view kTokenOpen = "${";

// The keys of the parameter tokens of a phrase, in order of appearance.
std::vector<std::string> parameterKeys(const std::string& phrase) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while ((at = phrase.find(kTokenOpen, at)) != std::string::npos) {
    auto close = phrase.find('}', at);
    // An unclosed token ends the scan, and the keys found before it are kept.
    if (close == std::string::npos) break;
    auto token = phrase.substr(at, close + 1 - at);
    // The application name is written as a token too but is no parameter, so it is left out.
    // "Start ${profile}" gives the key "profile".
    if (token != AppShortcut::applicationName) {
      keys.push_back(token.substr(kTokenOpen.size(), token.size() - kTokenOpen.size() - 1));
    }
    at = close + 1;
  }
  return keys;
}

std::string replacing(std::string text, const std::string& token, const std::string& value) {
  std::size_t at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), value);
    // Continues after the inserted value, so a value that itself contains the token is not
    // replaced again, which would never end.
    at += value.size();
  }
  return text;
}

// {"name": "Profile", "properties": [{"key": "name", "title": "Name"}]}
Json entityJson(const EntityTypeDescription& type) {
  Json properties = Json::array();
  for (const auto& p : type.properties) properties.push_back({{"key", p.key}, {"title", p.title}});
  return {{"name", type.name}, {"properties", properties}};
}

}  // namespace

void to_json(Json& j, const ShortcutListing& s) {
  j = Json::object();
  coding::put(j, "intent", s.intent);
  coding::put(j, "title", s.shortTitle);
  coding::put(j, "systemImageName", s.systemImageName);
  coding::put(j, "phrases", s.phrases);
  // An unknown intent has no presentation, and the listing then has no "action" key. The optional
  // entries below are likewise left out rather than written as null.
  if (s.action) {
    Json parameters = Json::array();
    for (const auto& p : s.action->additionalParameters) {
      Json e = {{"key", p.key}, {"title", p.title}, {"isRequired", p.isRequired}};
      if (p.controlStyle) e["controlStyle"] = *p.controlStyle;
      parameters.push_back(std::move(e));
    }
    j["action"] = {{"title", s.action->title},
                   {"summary", s.action->summary},
                   {"additionalParameters", parameters},
                   {"isLiveActivityIntent", s.action->isLiveActivityIntent}};
    if (!s.action->parameterEntities.empty()) {
      Json entities = Json::object();
      for (const auto& [key, type] : s.action->parameterEntities) entities[key] = entityJson(type);
      j["action"]["parameterEntities"] = entities;
    }
    if (s.action->returnedEntity) j["action"]["returns"] = entityJson(*s.action->returnedEntity);
  }
}

AppIntentsRuntime::AppIntentsRuntime(std::string applicationName)
    : applicationName_(std::move(applicationName)) {}

AppIntentsRuntime::~AppIntentsRuntime() = default;

void AppIntentsRuntime::setShortcutsProvider(std::unique_ptr<AppShortcutsProvider> provider) {
  provider_ = std::move(provider);
  // The stored values were read for the old provider's phrases. Until the next update, phrases
  // that name a parameter yield nothing.
  parameterValues_.clear();
}

std::optional<IntentDescription> AppIntentsRuntime::description(const std::string& typeName) const {
  auto found = types_.find(typeName);
  if (found == types_.end()) return std::nullopt;
  return found->second.description;
}

IntentOutcome AppIntentsRuntime::perform(
    const std::string& typeName, const std::map<std::string, std::string>& parameters) const {
  IntentOutcome outcome;
  auto type = types_.find(typeName);
  if (type == types_.end()) {
    outcome.error = "There is no intent named \"" + typeName + "\".";
    return outcome;
  }
  try {
    auto intent = type->second.make();
    auto bindings = intent->parameters();
    for (const auto& [key, text] : parameters) {
      auto binding = std::find_if(bindings.begin(), bindings.end(),
                                  [&key = key](const ParameterBinding& b) { return b.key == key; });
      if (binding == bindings.end()) {
        throw ParameterError("\"" + type->second.description.title + "\" has no parameter \"" +
                             key + "\".");
      }
      binding->assign(text);
    }
    // Checked only after every given text is assigned. A required parameter missing from the map
    // still passes if its binding already reports a value.
    for (const auto& binding : bindings) {
      if (binding.isRequired && !binding.hasValue()) {
        throw ParameterError("\"" + type->second.description.title + "\" needs a value for \"" +
                             binding.title + "\".");
      }
    }
    // If this throws, the outcome carries the error text alone, since dialog and value are filled
    // in afterwards.
    auto result = intent->perform();
    if (result.dialog) outcome.dialog = result.dialog->text;
    outcome.value = std::move(result.value);
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  return outcome;
}

std::optional<IntentPresentation> AppIntentsRuntime::presentation(
    const std::string& typeName) const {
  auto type = types_.find(typeName);
  if (type == types_.end()) return std::nullopt;
  const auto& d = type->second.description;
  IntentPresentation p;
  p.title = d.title;
  p.summary = d.parameterSummary.value_or(d.title);
  p.isLiveActivityIntent = d.isLiveActivityIntent;
  p.returnedEntity = d.returnedEntity;
  // Keys come from the declared summary, because the loop below overwrites the tokens in
  // p.summary. With the title "Profile", "Start ${profile}" becomes "Start ‹Profile›" and the
  // parameter stays out of the additional list.
  auto named = d.parameterSummary ? parameterKeys(*d.parameterSummary) : std::vector<std::string>{};
  // This intent is made only to ask for its parameters; it is not performed.
  auto intent = type->second.make();
  for (const auto& binding : intent->parameters()) {
    if (binding.entityType) p.parameterEntities[binding.key] = *binding.entityType;
    if (std::find(named.begin(), named.end(), binding.key) != named.end()) {
      p.summary =
          replacing(p.summary, "${" + binding.key + "}", "\u2039" + binding.title + "\u203a");
    } else {
      p.additionalParameters.push_back(
          {binding.key, binding.title, binding.isRequired, binding.controlStyle});
    }
  }
  return p;
}

void AppIntentsRuntime::updateAppShortcutParameters() {
  // Emptied first, so values of shortcuts or keys that are no longer offered do not linger.
  parameterValues_.clear();
  if (!provider_) return;
  for (const auto& shortcut : provider_->appShortcuts()) {
    auto type = types_.find(shortcut.intent);
    if (type == types_.end()) continue;
    for (const auto& phrase : shortcut.phrases) {
      for (const auto& key : parameterKeys(phrase)) {
        auto& values = parameterValues_[shortcut.intent][key];
        // The try covers a single key, so one failing query does not cost the other parameters
        // their values.
        try {
          auto intent = type->second.make();
          for (const auto& binding : intent->parameters()) {
            if (binding.key == key && binding.suggestedValues) values = binding.suggestedValues();
          }
        } catch (const std::exception&) {
          // Ignored: as on the phone, a query that fails leaves the phrase without variants
          // until the next update.
          values.clear();
        }
      }
    }
  }
}

std::vector<ShortcutListing> AppIntentsRuntime::otherActions() const {
  std::vector<ShortcutListing> listings;
  for (const auto& [name, type] : types_) {
    // Listings come out in type name order, since types_ is a sorted map. They carry no image name
    // or phrases, only the title and presentation.
    if (!type.description.isDiscoverable) continue;
    bool offered = false;
    if (provider_)
      for (const auto& shortcut : provider_->appShortcuts())
        offered = offered || shortcut.intent == name;
    if (!offered) listings.push_back({name, type.description.title, "", {}, presentation(name)});
  }
  return listings;
}

std::vector<ShortcutListing> AppIntentsRuntime::appShortcuts() const {
  std::vector<ShortcutListing> listings;
  if (!provider_) return listings;
  for (const auto& shortcut : provider_->appShortcuts()) {
    ShortcutListing listing{shortcut.intent,
                            shortcut.shortTitle,
                            shortcut.systemImageName,
                            {},
                            presentation(shortcut.intent)};
    // Absent when no update has run or no phrase of this intent names a parameter.
    const auto cached = parameterValues_.find(shortcut.intent);
    for (const auto& phrase : shortcut.phrases) {
      // Starts as one phrase and is multiplied by each key in turn: two values for the first key
      // and three for the second give six phrases, the second key varying fastest.
      std::vector<std::string> spelt{
          replacing(phrase, AppShortcut::applicationName, applicationName_)};
      for (const auto& key : parameterKeys(phrase)) {
        std::vector<std::string> values;
        if (cached != parameterValues_.end()) {
          auto found = cached->second.find(key);
          if (found != cached->second.end()) values = found->second;
        }
        // A key without values leaves this empty, which drops the phrase whatever its other keys
        // hold.
        std::vector<std::string> next;
        for (const auto& text : spelt) {
          for (const auto& value : values) next.push_back(replacing(text, "${" + key + "}", value));
        }
        spelt = std::move(next);
      }
      listing.phrases.insert(listing.phrases.end(), spelt.begin(), spelt.end());
    }
    // Added even when no phrase survived, so the shortcut itself is still listed.
    listings.push_back(std::move(listing));
  }
  return listings;
}

}  // namespace platform::intents
