#include "app/shell/request_authorizer.h"

#include <gtest/gtest.h>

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
  for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::approved}) {
    AuthorizationCenter::setStatus(status);
    authorizer.requestAuthorization();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(authorizer.isAuthorized.get(), status == AuthorizationStatus::approved);
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), status);
  }
}

TEST_F(RequestAuthorizerTest, ARefusalIsReportedInThreePartsAndALaterGrantKeepsIt) {
  AuthorizationCenter::setPromptAnswer(false);
  authorizer.requestIndividualAuthorization();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(authorizer.isAuthorized.get());
  EXPECT_TRUE(authorizer.showAuthorizationError.get());
  const std::string message = authorizer.authorizationErrorMessage.get();
  EXPECT_NE(message.find("\n\nDomain: FamilyControls.FamilyControlsError\nCode: 5"), std::string::npos) << message;
  // The first part tells the user in words what happened, not the error's number.
  EXPECT_EQ(message.find("Murvi was not allowed to use Screen Time"), 0u) << message;

  AuthorizationCenter::setPromptAnswer(true);
  authorizer.requestIndividualAuthorization();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(authorizer.isAuthorized.get());
  EXPECT_TRUE(authorizer.showAuthorizationError.get());
  EXPECT_EQ(authorizer.authorizationErrorMessage.get(), message);
}

}  // namespace
}  // namespace murvi
