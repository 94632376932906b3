// Performing intents by name with their parameters as text, and listing App Shortcuts, on two
// small intents: one plain, one that sets a value of an entity.

#include "platform/intents/app_intents_runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/locale.h"
#include "platform/intents/intent_outcome.h"
#include "platform/intents/intent_result.h"

namespace platform::intents {
namespace {

using foundation::Json;

struct Lamp {
  using ID = foundation::UUID;
  ID id;
  std::string name;

  DisplayRepresentation displayRepresentation() const { return {name, {}}; }
  static TypeDisplayRepresentation typeDisplayRepresentation() { return {"Lamp"}; }
  static std::unique_ptr<EntityQuery<Lamp>> defaultQuery();
};

std::vector<Lamp> gLamps;
bool gLampQueryFails = false;

class LampQuery : public EntityStringQuery<Lamp> {
 public:
  std::vector<Lamp> entitiesFor(const std::vector<ID>& ids) override {
    std::vector<Lamp> found;
    for (const auto& lamp : gLamps) {
      for (const auto& id : ids) {
        if (lamp.id == id) found.push_back(lamp);
      }
    }
    return found;
  }
  std::vector<Lamp> entitiesMatching(const std::string& text) override {
    return matchEntitiesByName<Lamp>(
        text, [] { return gLamps; }, [](const Lamp& l) { return l.name; });
  }
  std::vector<Lamp> suggestedEntities() override {
    if (gLampQueryFails) throw std::runtime_error("the lamps are unreachable");
    return gLamps;
  }
};

std::unique_ptr<EntityQuery<Lamp>> Lamp::defaultQuery() { return std::make_unique<LampQuery>(); }

class GreetIntent : public AppIntent {
 public:
  static IntentDescription description() { return {.typeName = "Greet", .title = "Greet Someone"}; }
  IntentParameter<std::string> name{"Name"};
  IntentParameter<std::optional<std::int64_t>> times{"Times"};
  std::vector<ParameterBinding> parameters() override {
    return {intents::bind("name", name), intents::bind("times", times)};
  }
  IntentResult perform() override {
    if (*name == "nobody") throw std::runtime_error("Nobody is here.");
    return IntentResult::result({"Hello, " + *name + std::string(times->value_or(1), '!')});
  }
};

class SwitchLampIntent : public SetValueIntent<bool> {
 public:
  static IntentDescription description() {
    return {.typeName = "SwitchLamp", .title = "Switch Lamp", .isDiscoverable = false};
  }
  IntentParameter<Lamp> lamp{"Lamp"};
  SwitchLampIntent() : SetValueIntent("On") {}
  std::vector<ParameterBinding> parameters() override {
    return {intents::bind("lamp", lamp), intents::bind("value", value)};
  }
  IntentResult perform() override {
    return IntentResult::result(*value, {lamp->name + (*value ? " on" : " off")});
  }
};

class HomeShortcuts : public AppShortcutsProvider {
 public:
  std::vector<AppShortcut> appShortcuts() const override {
    const std::string app = AppShortcut::applicationName;
    return {
        {"SwitchLamp", {"Switch ${lamp} with " + app, "Lights with " + app}, "Switch", "lightbulb"},
        {"Greet", {"Say hello in " + app}, "Greet", "hand.wave"}};
  }
};

class RuntimeTest : public ::testing::Test {
 protected:
  foundation::ScopedLocale locale{"en_US"};
  AppIntentsRuntime runtime{"Home"};

  RuntimeTest() {
    gLamps = {{foundation::UUID(), "Desk Lamp"}, {foundation::UUID(), "Floor Lamp"}};
    gLampQueryFails = false;
    runtime.add<GreetIntent>();
    runtime.add<SwitchLampIntent>();
    runtime.setShortcutsProvider(std::make_unique<HomeShortcuts>());
  }

  std::vector<std::vector<std::string>> phrases() const {
    std::vector<std::vector<std::string>> all;
    for (const auto& s : runtime.appShortcuts()) all.push_back(s.phrases);
    return all;
  }
};

struct PerformCase {
  std::string intent;
  std::map<std::string, std::string> parameters;
  IntentOutcome outcome;
};

class PerformTest : public RuntimeTest, public ::testing::WithParamInterface<PerformCase> {};

TEST_P(PerformTest, FillsTheParametersFromTextAndReportsEveryFailureAsItsText) {
  const auto& c = GetParam();
  EXPECT_EQ(runtime.perform(c.intent, c.parameters), c.outcome);
}

IntentOutcome dialog(std::string text, Json value = nullptr) {
  return {std::move(text), std::move(value), std::nullopt};
}
IntentOutcome error(std::string text) { return {std::nullopt, nullptr, std::move(text)}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PerformTest,
    ::testing::Values(
        PerformCase{"Greet", {{"name", "Ann"}}, dialog("Hello, Ann!")},
        PerformCase{"Greet", {{"name", "Ann"}, {"times", "3"}}, dialog("Hello, Ann!!!")},
        PerformCase{"Greet", {{"name", "Ann"}, {"times", ""}}, dialog("Hello, Ann!")},
        PerformCase{"Greet",
                    {{"name", "Ann"}, {"times", "2x"}},
                    error("\"2x\" is not a valid value for \"Times\".")},
        PerformCase{"Greet", {}, error("\"Greet Someone\" needs a value for \"Name\".")},
        PerformCase{"Greet",
                    {{"name", "Ann"}, {"colour", "red"}},
                    error("\"Greet Someone\" has no parameter \"colour\".")},
        PerformCase{"Greet", {{"name", "nobody"}}, error("Nobody is here.")},
        PerformCase{"Wave", {}, error("There is no intent named \"Wave\".")},
        PerformCase{"SwitchLamp",
                    {{"lamp", " desk lamp"}, {"value", "true"}},
                    dialog("Desk Lamp on", true)},
        PerformCase{
            "SwitchLamp", {{"lamp", "floor"}, {"value", "0"}}, dialog("Floor Lamp off", false)},
        PerformCase{"SwitchLamp",
                    {{"lamp", "desk"}, {"value", "maybe"}},
                    error("\"maybe\" is not a valid value for \"On\".")},
        PerformCase{
            "SwitchLamp", {{"lamp", "desk"}}, error("\"Switch Lamp\" needs a value for \"On\".")},
        PerformCase{"SwitchLamp",
                    {{"lamp", "lamp"}, {"value", "true"}},
                    error("More than one Lamp matches \"lamp\": Desk Lamp, Floor Lamp.")}));

TEST_F(RuntimeTest, EntityParameterGivenByIdentifierNeedsNoNameMatch) {
  auto outcome =
      runtime.perform("SwitchLamp", {{"lamp", gLamps[1].id.uuidString()}, {"value", "true"}});
  EXPECT_EQ(outcome, dialog("Floor Lamp on", true));
}

TEST_F(RuntimeTest, PhrasesNamingAParameterShowTheValuesReadAtTheLastUpdate) {
  EXPECT_EQ(phrases(),
            (std::vector<std::vector<std::string>>{{"Lights with Home"}, {"Say hello in Home"}}))
      << "nothing read yet: the parameterised phrase has no variants";

  runtime.updateAppShortcutParameters();
  EXPECT_EQ(phrases()[0],
            (std::vector<std::string>{"Switch Desk Lamp with Home", "Switch Floor Lamp with Home",
                                      "Lights with Home"}));

  gLamps[0].name = "Reading Lamp";
  EXPECT_EQ(phrases()[0][0], "Switch Desk Lamp with Home") << "kept until the next update";
  runtime.updateAppShortcutParameters();
  EXPECT_EQ(phrases()[0][0], "Switch Reading Lamp with Home");

  gLampQueryFails = true;
  runtime.updateAppShortcutParameters();
  EXPECT_EQ(phrases()[0], std::vector<std::string>{"Lights with Home"});

  auto listed = runtime.appShortcuts();
  Json j;
  to_json(j, listed[1]);
  EXPECT_EQ(j, Json::parse(R"({"intent":"Greet","title":"Greet","systemImageName":"hand.wave",
                              "phrases":["Say hello in Home"],
                              "action":{"title":"Greet Someone","summary":"Greet Someone",
                                        "isLiveActivityIntent":false,
                                        "additionalParameters":[
                                          {"key":"name","title":"Name","isRequired":true},
                                          {"key":"times","title":"Times","isRequired":false}]}})"));
}

}  // namespace
}  // namespace platform::intents
