// Every program of the device, asked how it is used, says so and does nothing else; given an
// argument it does not take, it refuses it instead of going on as if it had not been given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/extension_runner.h"
#include "platform/foundation/device_directory.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;

TEST(ProgramArguments, EveryProgramAnswersHelpAndRefusesWhatItDoesNotTake) {
  platform::foundation::ScopedDeviceDirectory device;
  const std::vector<std::string> programs = {"murvi",
                                             "MurviDeviceMonitor",
                                             "MurviShieldConfig",
                                             "MurviShieldAction",
                                             "MurviWidgetExtension",
                                             "murvi-device"};
  for (const auto& program : programs) {
    auto path = fs::path(MURVI_BIN_DIR) / program;
    for (const char* help : {"--help", "-h"}) {
      auto run = device::runExtension(path, {help}, 60);
      EXPECT_FALSE(run.timedOut) << program << " " << help;
      EXPECT_EQ(run.exitStatus, 0) << program << " " << help << ": " << run.output;
      EXPECT_EQ(run.output.rfind("usage: " + program, 0), 0u) << program << ": " << run.output;
    }
    auto unknown = device::runExtension(path, {"--frobnicate"}, 60);
    EXPECT_FALSE(unknown.timedOut) << program;
    EXPECT_EQ(unknown.exitStatus, 2) << program << ": " << unknown.output;
  }
  // Neither question started Murvi on the device.
  EXPECT_FALSE(fs::exists(device.path() / "system" / "program.lock"));
}

}  // namespace
}  // namespace murvi
