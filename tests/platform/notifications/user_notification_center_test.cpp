/*
 * Follows a local notification from permission through pending to delivered. The center is the
 * app's side, while NotificationSystem plays the user and the device by answering the prompt and
 * delivering what is due. The center is one shared object, so each test brings a fresh device
 * directory and a clock frozen at 1000, which makes a fire date a plain sum. Permission has to be
 * granted before an added request is kept.
 */
#include "platform/notifications/user_notification_center.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::notifications {
namespace {

using foundation::Date;

class NotificationCenterTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{Date(1000)};
  UNUserNotificationCenter& center = UNUserNotificationCenter::current();

  // The result is read as soon as the call returns, so the completion must run within
  // requestAuthorization.
  bool authorize() {
    bool result = false;
    center.requestAuthorization({.alert = true, .sound = true},
                                [&](bool granted, const std::optional<UNError>& error) {
                                  EXPECT_FALSE(error);
                                  result = granted;
                                });
    return result;
  }
  // nullopt means the request was accepted, so EXPECT_FALSE(add(...)) in the tests checks for
  // success. The called flag tells that apart from a completion that never ran.
  std::optional<UNError> add(const std::string& id, double seconds,
                             const std::string& title = "T") {
    std::optional<UNError> out;
    bool called = false;
    center.add(
        UNNotificationRequest{
            id, {title, "B", true}, UNTimeIntervalNotificationTrigger(seconds, false)},
        [&](const std::optional<UNError>& e) {
          out = e;
          called = true;
        });
    EXPECT_TRUE(called);
    return out;
  }
  std::vector<std::string> pendingIds() {
    std::vector<std::string> ids;
    for (auto& n : center.pendingNotificationRequests()) ids.push_back(n.identifier);
    return ids;
  }
};

TEST_F(NotificationCenterTest, FirstRequestAsksOnceAndTheDecisionIsKept) {
  EXPECT_EQ(center.authorizationStatus(), UNAuthorizationStatus::notDetermined);
  NotificationSystem::setPromptAnswer(false);
  EXPECT_FALSE(authorize());
  EXPECT_EQ(center.authorizationStatus(), UNAuthorizationStatus::denied);
  // The prompt is not shown again: a later answer of "allow" does not change the decision.
  NotificationSystem::setPromptAnswer(true);
  EXPECT_FALSE(authorize());
  // A change made on the system's side does count, unlike a new prompt answer, so the next request
  // is granted.
  NotificationSystem::setAuthorizationStatus(UNAuthorizationStatus::authorized);
  EXPECT_TRUE(authorize());
}

TEST_F(NotificationCenterTest, AddingWithoutPermissionIsRefusedAndStoresNothing) {
  auto error = add("a", 60);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), UNError::Code::notificationsNotAllowed);
  EXPECT_TRUE(center.pendingNotificationRequests().empty());
}

TEST_F(NotificationCenterTest, TriggerRefusesIntervalsThatAreNotAboveZero) {
  EXPECT_THROW(UNTimeIntervalNotificationTrigger(0, false), std::invalid_argument);
  EXPECT_THROW(UNTimeIntervalNotificationTrigger(-5, false), std::invalid_argument);
  // Thirty is above zero; it is refused because it repeats, and the platform wants at least 60
  // seconds for a repeating trigger.
  EXPECT_THROW(UNTimeIntervalNotificationTrigger(30, true), std::invalid_argument);
  EXPECT_NO_THROW(UNTimeIntervalNotificationTrigger(0.5, false));
}

TEST_F(NotificationCenterTest, PendingRequestsAreReplacedByIdentifierAndRemovedByIdentifierOrAll) {
  ASSERT_TRUE(authorize());
  EXPECT_FALSE(add("a", 300, "first"));
  EXPECT_FALSE(add("b", 100));
  EXPECT_FALSE(add("a", 200, "second"));
  auto pending = center.pendingNotificationRequests();
  ASSERT_EQ(pending.size(), 2u);
  // "b" fires at 1100 and the new "a" at 1200; the first "a", due at 1300, is gone.
  EXPECT_EQ(pending[0].identifier, "b");
  EXPECT_EQ(pending[1].identifier, "a");
  EXPECT_EQ(pending[1].content.title, "second");
  EXPECT_EQ(pending[1].fireDate, Date(1200));

  // An identifier that is not pending is passed over without disturbing the rest.
  center.removePendingNotificationRequests({"a", "unknown"});
  EXPECT_EQ(pendingIds(), std::vector<std::string>{"b"});
  center.removeAllPendingNotificationRequests();
  EXPECT_TRUE(pendingIds().empty());
}

TEST_F(NotificationCenterTest, HostDeliversWhatIsDueAndWithdrawalNoLongerTouchesIt) {
  ASSERT_TRUE(authorize());
  add("soon", 60);
  add("later", 600);
  // "soon" is due at 1000 + 60 = 1060: nothing comes at 1059, and the exact second counts as due.
  // The date passed in decides, since the frozen clock stays at 1000.
  EXPECT_TRUE(NotificationSystem::deliverDueNotifications(Date(1059)).empty());
  auto delivered = NotificationSystem::deliverDueNotifications(Date(1060));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].identifier, "soon");
  EXPECT_EQ(delivered[0].deliveredAt, Date(1060));
  // A delivered request has left the pending list, so asking again for the same moment yields
  // nothing.
  EXPECT_TRUE(NotificationSystem::deliverDueNotifications(Date(1060)).empty());

  // This withdraws "later", due at 1600, while the delivered "soon" stays listed.
  center.removeAllPendingNotificationRequests();
  EXPECT_TRUE(pendingIds().empty());
  ASSERT_EQ(center.deliveredNotifications().size(), 1u);
  EXPECT_EQ(center.deliveredNotifications()[0].content.body, "B");
}

}  // namespace
}  // namespace platform::notifications
