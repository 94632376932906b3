// `murvi-device clock advance`: only a decimal number of seconds moves the device clock.
#include <gtest/gtest.h>

#include <sstream>

#include "device/command_line.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi::device {
namespace {

using platform::foundation::Clock;
using platform::foundation::Date;

// Runs the whole command in-process for each text and compares the exit status with how far the
// device clock moved. An accepted text has an optional sign, digits and at most one point with
// digits on both sides; the others end with status 2, leave the clock alone and are quoted in the
// error.
TEST(ClockCommand, AdvanceTakesDecimalSecondsAndRefusesEverythingElse) {
  struct Case {
    const char* seconds;
    int status;
    double moved;
  };
  const Case cases[] = {
      {"16", 0, 16},  {"-90", 0, -90}, {"+5", 0, 5},    {"0.5", 0, 0.5},
      {"0x10", 2, 0}, {"1e3", 2, 0},   {" 16", 2, 0},   {"16 ", 2, 0},
      {"inf", 2, 0},  {"nan", 2, 0},   {".5", 2, 0},    {"5.", 2, 0},
      {"", 2, 0},     {"-", 2, 0},     {"1.2.3", 2, 0}, {"16s", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Made anew for each row, so "-90" does not start from the 16 seconds moved before it.
    platform::foundation::ScopedDeviceDirectory device;
    const Date start(757846800);
    platform::foundation::ScopedFrozenClock clock{start};
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine({"clock", "advance", c.seconds}, MURVI_BIN_DIR, out, err), c.status);
    EXPECT_EQ(Clock::now().timeIntervalSince(start), c.moved);
    if (c.status != 0) {
      EXPECT_EQ(err.str(), std::string("Not a number of seconds: ") + c.seconds +
                               " (use decimal seconds, like 3600)\n");
    }
  }
}

}  // namespace
}  // namespace murvi::device
