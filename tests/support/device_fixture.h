#pragma once
// A phone of the test's own: a temporary device directory, a frozen device clock, a fixed time
// zone and locale, an empty main run loop, and the platform's process-wide services (the
// application, the NFC field, the camera, the background task scheduler) emptied before and
// after the test. Platform and screen tests derive from it (or from ScreenFixture).
//
//   struct MyTest : murvi::DeviceFixture {};                       // Thursday 5 March 2026 10:00
//   struct Other : murvi::DeviceFixture { Other() : DeviceFixture(Date(757850400)) {} };

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace murvi {

class DeviceFixture : public ::testing::Test {
 public:
  // Thursday 5 March 2026, 10:00 in New York.
  static constexpr platform::foundation::Date kDefaultNow =
      platform::foundation::Date::fromTimeIntervalSince1970(1772722800);

  explicit DeviceFixture(platform::foundation::Date now = kDefaultNow,
                         const std::string& zone = "America/New_York",
                         const std::string& locale = "en_US");

 protected:
  void SetUp() override;
  void TearDown() override;
  // Empties the platform's process-wide services (also called by SetUp and TearDown).
  static void resetPlatformServices();

  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedTimeZone zone;
  platform::foundation::ScopedLocale locale;
  platform::foundation::ScopedFrozenClock clock;
};

}  // namespace murvi
