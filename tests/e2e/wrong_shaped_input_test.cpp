// The main program, sent inputs whose values have another shape than their actions take (any
// client of the page's server may send one), refuses each and goes on: the same process then
// takes the next tap.

#include <gtest/gtest.h>

#include <string>

#include "device/device_driver.h"

namespace murvi {
namespace {

using platform::foundation::Json;

TEST(WrongShapedInput, IsRefusedAndTheProgramGoesOn) {
  device::DeviceDriver phone({.binDir = MURVI_BIN_DIR});
  ASSERT_TRUE(phone.launchApp());
  auto frame = phone.waitForText("Welcome to Murvi");
  ASSERT_TRUE(frame);
  const auto pid = phone.host().appPid();
  ASSERT_TRUE(pid);
  const std::string button = device::nodeWithIdentifier(frame->tree, "introContinue");
  ASSERT_FALSE(button.empty());

  const Json wrong[][2] = {
      {"size", "x"},
      {"size", Json::array({393, 852})},
      {"size", Json{{"width", 393}}},
      {"size", Json{{"width", 393}, {"height", 852}, {"safeAreaInsets", "x"}}},
      {"size", nullptr},
  };
  for (const auto& [action, value] : wrong) {
    EXPECT_TRUE(phone.sendInput(button, action.get<std::string>(), value)) << action << value;
  }

  ASSERT_TRUE(phone.tap(button));
  EXPECT_TRUE(phone.waitForText("Powerful Features", frame->sequence));
  EXPECT_EQ(phone.host().appPid(), pid);
  EXPECT_EQ(phone.host().launchCount(), 1);
}

}  // namespace
}  // namespace murvi
