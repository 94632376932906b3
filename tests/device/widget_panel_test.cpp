// The widget and control panels keep the extension's answers for the settings the page asks
// for, and no more than a bounded number of them whatever a client asks.
#include "device/widget_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/device_directory.h"

namespace murvi::device {
namespace {

TEST(WidgetPanelTest, TheControlPanelKeepsABoundedNumberOfAnswers) {
  platform::foundation::ScopedDeviceDirectory device;
  WidgetPanel panel(MURVI_BIN_DIR);
  ASSERT_TRUE(panel.installed());
  // Icons the extension does not know are answered too (with its error): each is a new key.
  std::string icon = "a";
  for (std::size_t i = 0; i < WidgetPanel::kMaxCachedAnswers + 10; ++i) {
    panel.controls({{"icon", icon}});
    icon += "a";
  }
  EXPECT_LE(panel.cachedAnswers(), WidgetPanel::kMaxCachedAnswers);
  // The page's own requests are still answered and kept.
  auto answer = panel.controls({{"icon", "hourglass"}});
  EXPECT_TRUE(answer.contains("controls")) << answer;
  EXPECT_LE(panel.cachedAnswers(), WidgetPanel::kMaxCachedAnswers);
}

}  // namespace
}  // namespace murvi::device
