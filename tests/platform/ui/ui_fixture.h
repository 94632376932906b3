#pragma once
// A device directory, a frozen device clock and an empty main run loop for screen tests.

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"

namespace platform::ui {

struct UiFixture : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{platform::foundation::Date(700000000)};
  void SetUp() override { platform::foundation::RunLoop::main().reset(); }
  void TearDown() override { platform::foundation::RunLoop::main().reset(); }
};

}  // namespace platform::ui
