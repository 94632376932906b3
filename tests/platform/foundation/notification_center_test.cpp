/*
 * Checks that a posted notification reaches the observers of its own name, with its userInfo,
 * until they are removed.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

namespace platform::foundation {
namespace {

TEST(NotificationCenterTest, ObserversOfTheNameReceiveEachPostUntilRemoved) {
  NotificationCenter center;
  std::vector<std::string> seen;
  auto id = center.addObserver("BackgroundTaskExecuted", [&](const Notification& n) {
    seen.push_back(n.userInfo.at("taskId").get<std::string>());
  });
  center.addObserver("Other", [&](const Notification&) { seen.push_back("other"); });
  center.post("BackgroundTaskExecuted", {{"taskId", "A"}});
  center.removeObserver(id);
  center.post("BackgroundTaskExecuted", {{"taskId", "B"}});
  // Delivery to the wrong name would add "other", and a removal without effect would add "B".
  EXPECT_EQ(seen, std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace platform::foundation
