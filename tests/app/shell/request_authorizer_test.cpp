/*
 * Follows Screen Time authorization from the request to the values the screen observes.
 * RequestAuthorizer works with the shared AuthorizationCenter and publishes its results through
 * the main run loop, so the tests drain that loop before they read them. They cover a plain
 * refresh, a refusal followed by a grant, and a prompt that is answered late.
 */
#include "app/shell/request_authorizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"

namespace murvi {
namespace {

using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;
using platform::foundation::RunLoop;

class RequestAuthorizerTest : public ::testing::Test {
 protected:
  platform::foundation::ScopedDeviceDirectory device;
  RequestAuthorizer authorizer;
  void SetUp() override { RunLoop::main().reset(); }
  void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(RequestAuthorizerTest, RefreshingPublishesTheStatusWithoutPrompting) {
  for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::denied,
                      AuthorizationStatus::approved}) {
    AuthorizationCenter::setStatus(status);
    authorizer.requestAuthorization();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(authorizer.isAuthorized.get(), status == AuthorizationStatus::approved);
    // An undetermined status must still be undetermined afterwards, which shows that no prompt was
    // answered on the way.
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), status);
  }
}

TEST_F(RequestAuthorizerTest, ARefusalIsReportedInThreePartsAndALaterGrantKeepsIt) {
  AuthorizationCenter::setPromptAnswer(false);
  authorizer.requestIndividualAuthorization();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(authorizer.isAuthorized.get());
  EXPECT_TRUE(authorizer.showAuthorizationError.get());
  // Copied so that the text can be compared again after the later grant.
  const std::string message = authorizer.authorizationErrorMessage.get();
  EXPECT_NE(message.find("\n\nDomain: FamilyControls.FamilyControlsError\nCode: 5"),
            std::string::npos)
      << message;
  // The first part tells the user in words what happened, not the error's number.
  EXPECT_EQ(message.find("Murvi was not allowed to use Screen Time"), 0u) << message;

  AuthorizationCenter::setPromptAnswer(true);
  authorizer.requestIndividualAuthorization();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(authorizer.isAuthorized.get());
  // The grant changes isAuthorized alone; the flag and message of the earlier refusal stay as they
  // were.
  EXPECT_TRUE(authorizer.showAuthorizationError.get());
  EXPECT_EQ(authorizer.authorizationErrorMessage.get(), message);
}

// Under a host the phone's prompt stays up until the user answers; the program meanwhile goes on
// serving its run loop, and the answer reaches the screen once the host recorded it.
TEST_F(RequestAuthorizerTest, TheRunLoopGoesOnWhileThePromptIsUpAndTheAnswerComesLater) {
  auto& application = platform::app::Application::shared();
  // Atomic because the request, and with it possibly the sender, runs on another thread than the
  // one reading the count.
  std::atomic<int> prompts = 0;
  application.setSender([&](const platform::app::protocol::ServiceRequest& request) {
    if (request.service == "requestAuthorization") ++prompts;
  });
  AuthorizationCenter::setStatus(AuthorizationStatus::notDetermined);
  // Run on a thread of its own so that a request that blocks on the answer shows up as a failed
  // check after 30 seconds instead of hanging the test.
  auto asked =
      std::async(std::launch::async, [this] { authorizer.requestIndividualAuthorization(); });
  const bool returned = asked.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // The host records the user's answer (a program still waiting for it is let go here).
  AuthorizationCenter::setStatus(AuthorizationStatus::approved);
  asked.wait();
  EXPECT_TRUE(returned) << "the request waited for the user's answer";
  EXPECT_EQ(prompts, 1);

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The answer arrives some time after it was recorded, so the loop is drained again and again,
  // with a deadline that turns a missing answer into a failure.
  while (!authorizer.isAuthorized.get() && std::chrono::steady_clock::now() < until) {
    RunLoop::main().runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(authorizer.isAuthorized.get());
  EXPECT_FALSE(authorizer.showAuthorizationError.get());
  // The sender refers to the local prompts counter and must not outlive it. The checks above are
  // EXPECT, not ASSERT, so a failed one still lets the test get here.
  application.reset();
}

}  // namespace
}  // namespace murvi
