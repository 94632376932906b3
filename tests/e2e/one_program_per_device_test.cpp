// One device, one Murvi: with a phone served for the device, the command line's intents and
// links, and taps on the page, all act on the program that phone runs, and no second program
// can run on the device beside it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "device/device_driver.h"
#include "device/extension_runner.h"
#include "device/running_host.h"
#include "device/web_server.h"
#include "platform/foundation/device_directory.h"
#include "platform/screentime/family_activity_selection.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;

class OneProgramPerDevice : public ::testing::Test {
 protected:
  device::DeviceDriver phone_{options()};
  device::WebServer page_{phone_.host()};
  std::string profileId_;

  static device::DeviceDriver::Options options() {
    device::DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    return o;
  }

  void SetUp() override {
    ASSERT_TRUE(page_.start(0));
    device::RunningHost::publish(page_.port());
    auto store = openModelContainer();
    BlockedProfiles::Parameters in;
    in.name = "Deep Work";
    in.blockingStrategyId = "ManualBlockingStrategy";
    in.askForStartSettings = false;
    in.selectedActivity.applicationTokens = {
        platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
    auto profile = BlockedProfiles::create(in);
    profileId_ = profile->id().uuidString();
    store->mainContext().insert(profile);
    store->mainContext().save();
  }
  ~OneProgramPerDevice() override { device::RunningHost::withdraw(); }

  // `murvi-device ARGS...` on the test's device, as typed.
  device::ExtensionRun murviDevice(const std::vector<std::string>& arguments) {
    return device::runExtension(fs::path(MURVI_BIN_DIR) / "murvi-device", arguments, 60);
  }

  // The sessions without an end in the store, as another process reads it.
  static int runningSessions() {
    auto store = openModelContainer();
    int running = 0;
    for (const auto& s : store->mainContext().fetch<BlockedProfileSession>({})) {
      if (!s->endTime()) ++running;
    }
    return running;
  }

  // The home screen shows a running session (its launcher's time) or none (its Start), and
  // its row of the profile offers the matching menu item.
  std::optional<device::FrameSnapshot> homeShows(bool running) {
    const std::string item = (running ? "profileStop." : "profileStart.") + profileId_;
    return phone_.host().waitForFrame(
        [&](const device::FrameSnapshot& f) {
          return !device::nodeWithIdentifier(f.tree,
                                             running ? "homeLauncherActive" : "homeLauncherStart")
                      .empty() &&
                 !device::nodeWithIdentifier(f.tree, item).empty();
        },
        30);
  }
  // A tap on the row's menu item, as the page sends it.
  bool tapRowItem(bool running) {
    auto frame = homeShows(running);
    if (!frame) return false;
    return phone_.tap(device::nodeWithIdentifier(
        frame->tree, (running ? "profileStop." : "profileStart.") + profileId_));
  }
};

TEST_F(OneProgramPerDevice, TheCommandLineThePageAndLinksActOnTheOneProgramOfTheDevice) {
  ASSERT_TRUE(phone_.launchApp());
  ASSERT_TRUE(homeShows(false));

  auto started = murviDevice({"intent", "StartProfileIntent", "profile=Deep Work"});
  EXPECT_EQ(started.exitStatus, 0) << started.output;
  EXPECT_TRUE(homeShows(true)) << "the phone shows the session the command started";
  EXPECT_EQ(runningSessions(), 1);

  ASSERT_TRUE(tapRowItem(true));
  EXPECT_TRUE(homeShows(false));
  EXPECT_EQ(runningSessions(), 0);
  auto active = murviDevice({"intent", "CheckSessionActiveIntent"});
  EXPECT_EQ(active.exitStatus, 0) << active.output;
  EXPECT_NE(active.output.find("false"), std::string::npos) << active.output;

  auto linked = murviDevice({"open-url", "https://murvi.example/profile/" + profileId_});
  EXPECT_EQ(linked.exitStatus, 0) << linked.output;
  EXPECT_TRUE(homeShows(true)) << "the phone shows the session the link started";
  EXPECT_EQ(runningSessions(), 1);
  ASSERT_TRUE(tapRowItem(true));
  EXPECT_TRUE(homeShows(false));
  ASSERT_TRUE(tapRowItem(false)) << "a start from the page";
  EXPECT_TRUE(homeShows(true));
  murviDevice({"intent", "StartProfileIntent", "profile=Deep Work"});
  EXPECT_EQ(runningSessions(), 1) << "a start from the command line does not start a second";
  ASSERT_TRUE(tapRowItem(true));
  EXPECT_TRUE(homeShows(false));
  EXPECT_EQ(runningSessions(), 0);
  EXPECT_EQ(phone_.host().launchCount(), 1);
}

// The command line says what a link did to the phone's screen. Murvi answers every link with a
// redraw, which for a link that leads nowhere draws the same screen: no change.
TEST_F(OneProgramPerDevice, ALinkIsToldByWhatItChangedOnTheScreen) {
  ASSERT_TRUE(phone_.launchApp());
  ASSERT_TRUE(homeShows(false));
  // What the launch left to draw (the answers to its permission requests) may still change
  // the screen while a link is handled: the link is opened again until a screen stays.
  device::ExtensionRun nowhere;
  for (int i = 0; i < 20; ++i) {
    nowhere = murviDevice({"open-url", "murvi://nowhere"});
    if (nowhere.output != "Murvi opened the link and shows what it did.\n") break;
  }
  EXPECT_EQ(nowhere.exitStatus, 0);
  EXPECT_EQ(nowhere.output, "Murvi took the link; its screen did not change.\n");
  auto start = murviDevice({"open-url", "https://murvi.example/profile/" + profileId_});
  EXPECT_EQ(start.exitStatus, 0);
  EXPECT_EQ(start.output, "Murvi opened the link and shows what it did.\n");
  EXPECT_TRUE(homeShows(true));
}

TEST_F(OneProgramPerDevice, ASecondProgramOnTheDeviceStopsAtOnce) {
  ASSERT_TRUE(phone_.launchApp());
  ASSERT_TRUE(homeShows(false));
  auto err = phone_.directory() / "second.err";
  std::string command = std::string(MURVI_BIN_DIR) + "/murvi --device '" +
                        phone_.directory().string() + "' </dev/null >/dev/null 2>'" + err.string() +
                        "'";
  int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 3);
  auto said = platform::foundation::readFile(err).value_or("");
  EXPECT_NE(said.find("murvi: Murvi already runs on this device (process " +
                      std::to_string(*phone_.host().appPid()) + ")"),
            std::string::npos)
      << said;
  EXPECT_TRUE(phone_.host().appRunning());
}

}  // namespace
}  // namespace murvi
