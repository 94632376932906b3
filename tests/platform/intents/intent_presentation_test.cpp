// How Shortcuts shows an intent: the summary sentence with a placeholder where a parameter's
// value goes, the parameters left below it with their control style, and the Live Activity
// mark.

#include <gtest/gtest.h>

#include <optional>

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
