#include "platform/screentime/shield_configuration.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::screentime {
namespace {

ShieldLabel label(std::string text, double grey) {
  return {std::move(text), {grey, grey, grey, 1}};
}

struct Case {
  const char* name;
  ShieldConfiguration configuration;
  const char* text;
};

// The texts are what the system reads: every member in the order of its name, whole numbers
// with their ".0", texts escaped as JSON escapes them.
TEST(ShieldConfiguration, JsonTextHasEveryPartInNameOrder) {
  ShieldConfiguration full;
  full.backgroundBlurStyle = ShieldBlurStyle::dark;
  full.backgroundColor = ShieldColor{0.25, 0.5, 0.75, 1};
  full.icon = ShieldIcon{"\xF0\x9F\x94\x92", 96};
  full.title = label("Chatterbox is \"blocked\"", 1);
  full.subtitle = label("Deep Work\nends at 11:00", 0.5);
  full.primaryButtonLabel = label("Open for 10m", 0);
  full.primaryButtonBackgroundColor = ShieldColor::white(0.2);
  full.secondaryButtonLabel = label("Back", 1);

  ShieldConfiguration buttonsOnly;
  buttonsOnly.primaryButtonLabel = label("Close", 0);
  buttonsOnly.backgroundBlurStyle = ShieldBlurStyle::extraLight;

  const Case cases[] = {
      {"nothing set keeps the system's look", {}, R"({"style":{}})"},
      {"a button and a blur", buttonsOnly,
       R"({"primaryButtonLabel":"Close","style":{"backgroundBlurStyle":0,)"
       R"("primaryButtonLabel":{"color":{"alpha":1.0,"blue":0.0,"green":0.0,"red":0.0}}}})"},
      {"every part", full,
       R"({"primaryButtonLabel":"Open for 10m","secondaryButtonLabel":"Back","style":{)"
       R"("backgroundBlurStyle":2,)"
       R"("backgroundColor":{"alpha":1.0,"blue":0.75,"green":0.5,"red":0.25},)"
       "\"icon\":{\"emoji\":\"\xF0\x9F\x94\x92\",\"side\":96.0},"
       R"("primaryButtonBackgroundColor":{"alpha":0.2,"blue":1.0,"green":1.0,"red":1.0},)"
       R"("primaryButtonLabel":{"color":{"alpha":1.0,"blue":0.0,"green":0.0,"red":0.0}},)"
       R"("secondaryButtonLabel":{"color":{"alpha":1.0,"blue":1.0,"green":1.0,"red":1.0}},)"
       R"("subtitle":{"color":{"alpha":1.0,"blue":0.5,"green":0.5,"red":0.5}},)"
       R"("title":{"color":{"alpha":1.0,"blue":1.0,"green":1.0,"red":1.0}}},)"
       R"("subtitle":"Deep Work\nends at 11:00","title":"Chatterbox is \"blocked\""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonText(c.configuration), c.text) << c.name;
}

// An app's name that is not UTF-8 (a damaged catalogue) still shows, its broken bytes replaced,
// and the line stays valid JSON.
TEST(ShieldConfiguration, JsonTextReplacesBytesThatAreNotUtf8) {
  ShieldConfiguration c;
  c.title = label("Chatter\xFF", 1);
  const std::string text = jsonText(c);
  EXPECT_NE(text.find("\"title\":\"Chatter\xEF\xBF\xBD\""), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::screentime
