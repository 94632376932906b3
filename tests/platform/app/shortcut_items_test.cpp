// The home-screen quick actions the app registers reach the host: once per launch, then on
// every change, never more than four.

#include <gtest/gtest.h>

#include "platform/app/application.h"

namespace platform::app {
namespace {

ShortcutItem item(const std::string& title) {
  ShortcutItem i;
  i.type = "com.example.start";
  i.localizedTitle = title;
  i.userInfo = foundation::Json{{"title", title}};
  return i;
}

TEST(ShortcutItemsTest, TheHostHearsOfTheFirstItemsOfALaunchAndOfEveryChange) {
  auto& application = Application::shared();
  application.reset();
  std::vector<foundation::Json> told;
  // Requests for other services are ignored, so the count below covers the shortcut items alone.
  application.setSender([&](const protocol::ServiceRequest& r) {
    if (r.service == "shortcutItems") told.push_back(r.arguments["items"]);
  });

  // Five calls lead to three messages. After the reset even an empty list is sent, since the host
  // may still show items of an earlier launch; the second empty list and the second A, B list
  // equal what was sent last and stay silent.
  application.setShortcutItems({});
  application.setShortcutItems({});
  application.setShortcutItems({item("A"), item("B")});
  application.setShortcutItems({item("A"), item("B")});
  application.setShortcutItems({item("A"), item("B"), item("C"), item("D"), item("E")});

  ASSERT_EQ(told.size(), 3u) << "the empty list of a new launch replaces older items too";
  EXPECT_TRUE(told[0].empty());
  EXPECT_EQ(told[1], foundation::Json({item("A"), item("B")}));
  // Of A to E the first four are kept in order, so index 3 is D and E is dropped.
  ASSERT_EQ(told[2].size(), 4u);
  EXPECT_EQ(told[2][3]["userInfo"], (foundation::Json{{"title", "D"}}));
  application.reset();
}

}  // namespace
}  // namespace platform::app
