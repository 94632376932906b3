// The real main program under the device host: it shows its home screen, and a profile link
// and a quick action delivered by the host start the profile.

#include <gtest/gtest.h>

#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "device/device_driver.h"
#include "platform/app/host_protocol.h"

namespace murvi {
namespace {

using device::DeviceDriver;
namespace protocol = platform::app::protocol;

std::string storeProfile(const std::string& name) {
  auto container = openModelContainer();
  BlockedProfiles::Parameters in;
  in.name = name;
  in.blockingStrategyId = ManualBlockingStrategy::id;
  in.askForStartSettings = false;
  auto profile = BlockedProfiles::create(in);
  container->mainContext().insert(profile);
  container->mainContext().save();
  return profile->id().uuidString();
}

TEST(MurviProgramTest, ShowsTheHomeScreenAndAProfileLinkStartsAndStopsTheProfile) {
  DeviceDriver phone({.binDir = MURVI_BIN_DIR});
  auto id = storeProfile("Deep Work");

  ASSERT_TRUE(phone.launchApp());
  auto home = phone.waitForText("Deep Work");
  ASSERT_TRUE(home) << "no home screen frame";

  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{"https://murvi.example/profile/" + id}));
  auto started = phone.waitForText("Active", home->sequence);
  EXPECT_TRUE(started) << phone.host().frame().tree.dump();

  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{"https://murvi.example/profile/" + id}));
  auto stopped = phone.host().waitForFrame(
      [](const device::FrameSnapshot& f) { return !device::treeContainsText(f.tree, "Active"); }, 10);
  EXPECT_TRUE(stopped);
}

TEST(MurviProgramTest, AQuickActionWithItsProfileStartsItAndMalformedMessagesCrashNothing) {
  DeviceDriver phone({.binDir = MURVI_BIN_DIR});
  auto id = storeProfile("Reading");
  ASSERT_TRUE(phone.launchApp());
  auto home = phone.waitForText("Reading");
  ASSERT_TRUE(home);
  int pid = *phone.host().appPid();

  ASSERT_TRUE(phone.host().deliver(protocol::OpenURL{"murvi://profile/%%%"}));
  ASSERT_TRUE(phone.host().deliver(protocol::QuickAction{"com.murvi.quickaction.startProfile"}));

  auto action = platform::app::HostMessage::from(protocol::QuickAction{"com.murvi.quickaction.startProfile"});
  action.body["userInfo"] = {{"profileId", id}};
  ASSERT_TRUE(phone.host().deliver(action));
  EXPECT_TRUE(phone.waitForText("Active", home->sequence)) << phone.host().frame().tree.dump();
  EXPECT_EQ(phone.host().appPid(), pid);
  EXPECT_EQ(phone.host().crashCount(), 0);
}

}  // namespace
}  // namespace murvi
