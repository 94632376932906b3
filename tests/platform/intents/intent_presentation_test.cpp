// How Shortcuts shows an intent: the summary sentence with a placeholder where a parameter's
// value goes, the parameters left below it with their control style, and the Live Activity
// mark.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "platform/foundation/json_coding.h"
#include "platform/intents/app_intents_runtime.h"
#include "platform/intents/intent_result.h"

namespace platform::intents {
namespace {

class BrewIntent : public AppIntent {
 public:
  static IntentDescription description() {
    return {.typeName = "BrewIntent",
            .title = "Brew Coffee",
            .isLiveActivityIntent = true,
            .parameterSummary = "Brew ${blend}"};
  }
  IntentParameter<std::string> blend{"Blend"};
  IntentParameter<std::optional<std::int64_t>> cups{"Cups (Optional)"};
  std::vector<ParameterBinding> parameters() override {
    auto c = platform::intents::bind("cups", cups);
    c.controlStyle = "stepper";
    return {platform::intents::bind("blend", blend), c};
  }
  IntentResult perform() override { return IntentResult::result(); }
};

class PlainIntent : public AppIntent {
 public:
  static IntentDescription description() { return {.typeName = "PlainIntent", .title = "Do It"}; }
  IntentParameter<std::string> what{"What"};
  std::vector<ParameterBinding> parameters() override {
    return {platform::intents::bind("what", what)};
  }
  IntentResult perform() override { return IntentResult::result(); }
};

// An entity with two properties, and one without any.
struct Bean {
  using ID = std::string;
  ID id;
  static TypeDisplayRepresentation typeDisplayRepresentation() { return {"Bean"}; }
  static std::vector<EntityPropertyDescription> properties() {
    return {{"origin", "Origin"}, {"roastedAt", "Roasted At"}};
  }
  DisplayRepresentation displayRepresentation() const { return {id, {}}; }
  static std::unique_ptr<EntityQuery<Bean>> defaultQuery();
};
struct Cup {
  using ID = std::string;
  ID id;
  static TypeDisplayRepresentation typeDisplayRepresentation() { return {"Cup"}; }
  DisplayRepresentation displayRepresentation() const { return {id, {}}; }
  static std::unique_ptr<EntityQuery<Cup>> defaultQuery();
};
template <class E>
struct NoEntities : EntityQuery<E> {
  std::vector<E> entitiesFor(const std::vector<std::string>&) override { return {}; }
};
std::unique_ptr<EntityQuery<Bean>> Bean::defaultQuery() {
  return std::make_unique<NoEntities<Bean>>();
}
std::unique_ptr<EntityQuery<Cup>> Cup::defaultQuery() {
  return std::make_unique<NoEntities<Cup>>();
}

class GrindIntent : public AppIntent {
 public:
  static IntentDescription description() {
    return {.typeName = "GrindIntent",
            .title = "Grind Beans",
            .parameterSummary = "Grind ${bean}",
            .returnedEntity = entityTypeDescription<Bean>()};
  }
  IntentParameter<Bean> bean{"Bean"};
  IntentParameter<Cup> cup{"Cup"};
  std::vector<ParameterBinding> parameters() override {
    return {platform::intents::bind("bean", bean), platform::intents::bind("cup", cup)};
  }
  IntentResult perform() override { return IntentResult::result(); }
};

TEST(IntentPresentationTest, EntitiesTakenAndGivenAreShownWithTheirPropertyTitles) {
  AppIntentsRuntime runtime("Murvi");
  runtime.add<GrindIntent>();
  runtime.add<PlainIntent>();
  const EntityTypeDescription bean{"Bean", {{"origin", "Origin"}, {"roastedAt", "Roasted At"}}};
  auto grind = runtime.presentation("GrindIntent");
  ASSERT_TRUE(grind);
  EXPECT_EQ(grind->returnedEntity, bean);
  EXPECT_EQ(grind->parameterEntities,
            (std::map<std::string, EntityTypeDescription>{{"bean", bean}, {"cup", {"Cup", {}}}}));
  auto plain = runtime.presentation("PlainIntent");
  EXPECT_EQ(plain->returnedEntity, std::nullopt);
  EXPECT_TRUE(plain->parameterEntities.empty());

  auto listed = runtime.otherActions();
  ASSERT_EQ(listed.size(), 2u);
  foundation::Json j;
  to_json(j, listed[0]);  // by name: GrindIntent first
  EXPECT_EQ(j["action"]["returns"]["properties"][1]["title"], "Roasted At");
  EXPECT_EQ(j["action"]["parameterEntities"]["bean"]["properties"][0]["title"], "Origin");
}

TEST(IntentPresentationTest, SummaryNamesItsParameterAndTheRestAreListedBelow) {
  AppIntentsRuntime runtime("Murvi");
  runtime.add<BrewIntent>();
  runtime.add<PlainIntent>();
  auto brew = runtime.presentation("BrewIntent");
  ASSERT_TRUE(brew);
  EXPECT_EQ(brew->summary, "Brew \u2039Blend\u203a");
  EXPECT_TRUE(brew->isLiveActivityIntent);
  EXPECT_EQ(
      brew->additionalParameters,
      (std::vector<IntentPresentation::Parameter>{{"cups", "Cups (Optional)", false, "stepper"}}));

  auto plain = runtime.presentation("PlainIntent");
  EXPECT_EQ(plain->summary, "Do It");
  EXPECT_FALSE(plain->isLiveActivityIntent);
  EXPECT_EQ(plain->additionalParameters.size(), 1u);
  EXPECT_EQ(runtime.presentation("Unknown"), std::nullopt);
}

}  // namespace
}  // namespace platform::intents
