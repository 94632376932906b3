// The break control's intent on the phone page, where a person answers the system's prompts:
// the break asks for notification permission the first time, and the program must answer the
// intent (and keep drawing) while the prompt waits for the user, then schedule the break's
// reminder once the user allows it.

#include <gtest/gtest.h>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "device/device_driver.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/notifications/user_notification_center.h"
#include "tests/support/eventually.h"
#include "tests/support/profile_builder.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace protocol = platform::app::protocol;
namespace un = platform::notifications;

class BreakControlPromptTest : public ::testing::Test {
 protected:
  device::DeviceDriver phone{{.binDir = MURVI_BIN_DIR, .asksUser = true}};

  void SetUp() override {
    platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
  }

  std::optional<protocol::IntentResult> perform(const std::string& name,
                                                std::map<std::string, std::string> parameters) {
    protocol::Intent intent{foundation::UUID().uuidString(), name, std::move(parameters)};
    if (!phone.host().deliver(intent)) return std::nullopt;
    auto reply = phone.host().waitForMessage(
        protocol::IntentResult::type,
        [&](const platform::app::HostMessage& m) { return m.body.value("id", "") == intent.id; },
        30);
    return reply ? reply->as<protocol::IntentResult>() : std::nullopt;
  }

  std::string runningSessionId() {
    auto container = openModelContainer();
    auto session = BlockedProfileSession::mostRecentActiveSession(container->mainContext());
    return session ? session->id() : "no running session";
  }
};

TEST_F(BreakControlPromptTest, TheBreakIsAnsweredWhileTheNotificationPromptWaitsForTheUser) {
  {
    auto container = openModelContainer();
    test::addProfile(container->mainContext(), "Deep Work",
                     [](auto& in) { in.enableBreaks = true; });
  }
  ASSERT_EQ(un::UNUserNotificationCenter::current().authorizationStatus(),
            un::UNAuthorizationStatus::notDetermined);
  ASSERT_TRUE(phone.launchApp());
  auto started = perform("StartProfileIntent", {{"profile", "Deep Work"}});
  ASSERT_TRUE(started);
  ASSERT_FALSE(started->error) << *started->error;

  auto breakTaken =
      perform("BreakControlIntent", {{"value", "true"}, {"sessionID", runningSessionId()}});
  ASSERT_TRUE(breakTaken) << "the program did not answer while the prompt was showing";
  EXPECT_FALSE(breakTaken->error) << *breakTaken->error;
  EXPECT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"notifications"});
  // The program keeps serving while the prompt is up.
  EXPECT_TRUE(perform("CheckSessionActiveIntent", {}));

  ASSERT_TRUE(phone.host().answerPrompt("notifications", true).ok);
  EXPECT_TRUE(test::eventually([] {
    for (const auto& n : un::UNUserNotificationCenter::current().pendingNotificationRequests())
      if (n.content.title == "Break almost over!") return true;
    return false;
  })) << "the break's reminder was not scheduled once the user allowed notifications";
  EXPECT_EQ(phone.host().crashCount(), 0);
}

}  // namespace
}  // namespace murvi
