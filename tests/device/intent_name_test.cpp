// A name typed on the Shortcuts panel: an intent's type, or a title the panel lists.

#include "device/intent_name.h"

#include <gtest/gtest.h>

#include "platform/foundation/json_coding.h"

namespace murvi::device {
namespace {

using platform::foundation::Json;

TEST(IntentName, OnlyANameWithoutSpacesOrMarksCanBeATypeName) {
  for (const char* name : {"GetActiveSessionInfoIntent", "Ping", "_x1"}) {
    EXPECT_TRUE(isIntentTypeName(name)) << name;
  }
  for (const char* name : {"Session Info", "", "1Intent", "Start-Profile", "Café", " Ping"}) {
    EXPECT_FALSE(isIntentTypeName(name)) << name;
  }
}

// The app's list as it answers the phone: App Shortcuts by their short titles, and the app's
// other actions by theirs; each shortcut's action has its intent's own title too.
TEST(IntentName, AListedTitleNamesItsIntent) {
  const Json listed = Json::parse(R"({
    "shortcuts": [
      {"intent": "StartProfileIntent", "title": "Start Profile",
       "action": {"title": "Start Murvi Profile"}},
      {"intent": "GetActiveSessionInfoIntent", "title": "Session Info",
       "action": {"title": "Get Active Session Info"}},
      {"title": "No Intent"},
      "not an entry"
    ],
    "actions": [{"intent": "StopProfileIntent", "title": "Stop Murvi Profile"}]
  })");
  const std::pair<const char*, const char*> cases[] = {
      {"Session Info", "GetActiveSessionInfoIntent"},
      {"session info", "GetActiveSessionInfoIntent"},
      {"  Session Info ", "GetActiveSessionInfoIntent"},
      {"Get Active Session Info", "GetActiveSessionInfoIntent"},
      {"Start Profile", "StartProfileIntent"},
      {"Stop Murvi Profile", "StopProfileIntent"},
      {"Session", nullptr},
      {"Session Info Now", nullptr},
      {"No Intent", nullptr},
      {"", nullptr},
  };
  for (const auto& [typed, intent] : cases) {
    auto found = intentTitled(listed, typed);
    if (intent) {
      EXPECT_EQ(found, std::optional<std::string>(intent)) << typed;
    } else {
      EXPECT_EQ(found, std::nullopt) << typed;
    }
  }
  EXPECT_EQ(intentTitled(Json::array(), "Session Info"), std::nullopt);
  EXPECT_EQ(intentTitled(Json{{"shortcuts", "x"}}, "Session Info"), std::nullopt);
}

}  // namespace
}  // namespace murvi::device
