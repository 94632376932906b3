#include "platform/app/authorization_center.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/app/application.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/run_loop.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path stateFile() { return foundation::DeviceDirectory::system() / "family_controls.json"; }

const char* const kNamed = "The device's file system/family_controls.json cannot be read (";

// The record of the user's Screen Time decisions in each wrong shape: it reads as no decision,
// nothing asked or recorded writes over it, and a request fails with the file and the reason.
TEST(AuthorizationCenter, AStateOfTheWrongShapeIsNamedAndKept) {
  const char* shapes[] = {R"("approved")",
                          "5",
                          "null",
                          R"(["approved"])",
                          R"({"status": 5})",
                          R"({"answer": true})",
                          R"({"asking": "yes"})",
                          "",
                          R"({"status": "appr)"};
  Application::shared().reset();
  for (const char* text : shapes) {
    SCOPED_TRACE(text);
    foundation::ScopedDeviceDirectory device;
    std::ofstream(stateFile(), std::ios::binary) << text;
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(),
              AuthorizationStatus::notDetermined);
    EXPECT_THROW(AuthorizationCenter::setStatus(AuthorizationStatus::approved),
                 foundation::DeviceFileReadError);
    std::optional<AuthorizationError> outcome;
    bool completed = false;
    AuthorizationCenter::shared().requestAuthorization(
        [&](std::optional<AuthorizationError> error) {
          completed = true;
          outcome = error;
        });
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(completed);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->localizedDescription.rfind(kNamed, 0), 0u) << outcome->localizedDescription;
    EXPECT_EQ(foundation::readFile(stateFile()), text);
  }
}

// The record turns to the wrong shape while the prompt waits: the prompt goes on waiting (no
// decision reads) instead of ending the program, and the decision recorded later answers it.
TEST(AuthorizationCenter, APromptWaitingOverAStateOfTheWrongShapeGoesOnWaiting) {
  foundation::ScopedDeviceDirectory device;
  Application::shared().reset();
  Application::shared().setSender([](const protocol::ServiceRequest&) {});
  std::atomic<bool> answered{false};
  AuthorizationCenter::shared().requestAuthorization(
      [&](std::optional<AuthorizationError>) { answered = true; });
  for (const char* text : {R"({"asking": "yes"})", R"({"status": 5, "asking": true})", "[]", ""}) {
    foundation::writeFileAtomically(stateFile(), text);
    // The watcher looks after each change of the folder; a look that throws would end the
    // process here.
    std::this_thread::sleep_for(200ms);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answered.load()) << text;
    EXPECT_EQ(foundation::readFile(stateFile()), text);
  }
  foundation::writeFileAtomically(stateFile(), R"({"status": "denied"})");
  for (int i = 0; i < 2000 && !answered; ++i) {
    foundation::RunLoop::main().runUntilIdle();
    if (!answered) std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(answered.load());
  Application::shared().setSender(nullptr);
  Application::shared().reset();
}

}  // namespace
}  // namespace platform::app
