// `murvi-device reduce-motion`: shows the phone's Reduce Motion setting, sets it with on or
// off, and refuses any other word or more words with its own usage, leaving the setting as
// it was.
#include <gtest/gtest.h>

#include <sstream>

#include "device/command_line.h"
#include "platform/app/reduce_motion.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {
namespace {

using platform::app::ReduceMotion;

TEST(ReduceMotionCommand, OnAndOffSetTheSettingAndAnythingElseIsRefused) {
  struct Case {
    bool before;
    std::vector<std::string> arguments;
    int status;
    bool after;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {false, {"reduce-motion"}, 0, false, "Reduce Motion off\n", ""},
      {false, {"reduce-motion", "on"}, 0, true, "Reduce Motion on\n", ""},
      {true, {"reduce-motion"}, 0, true, "Reduce Motion on\n", ""},
      {true, {"reduce-motion", "off"}, 0, false, "Reduce Motion off\n", ""},
      {true, {"reduce-motion", "yes"}, 2, true, "", "Reduce Motion is on or off, not \"yes\".\n"},
      {false, {"reduce-motion", "ON"}, 2, false, "", "Reduce Motion is on or off, not \"ON\".\n"},
      // More words than the command takes: its own usage, the setting left as it was.
      {true,
       {"reduce-motion", "on", "off"},
       2,
       true,
       "",
       "usage: murvi-device [--device DIR] reduce-motion [on|off]\n"},
      {false,
       {"reduce-motion", "off", "off"},
       2,
       false,
       "",
       "usage: murvi-device [--device DIR] reduce-motion [on|off]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    platform::foundation::ScopedDeviceDirectory device;
    ReduceMotion::set(c.before);
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(c.arguments, MURVI_BIN_DIR, out, err), c.status);
    EXPECT_EQ(ReduceMotion::isOn(), c.after);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(ReduceMotionCommand, AnUnreadableSettingIsOffAndLeftAsItWas) {
  for (const char* text : {"{\"reduceMotion\": \"yes\"}", "[true]", "not json"}) {
    SCOPED_TRACE(text);
    platform::foundation::ScopedDeviceDirectory device;
    const auto file = platform::foundation::DeviceDirectory::system() / "accessibility.json";
    platform::foundation::writeFileAtomically(file, text);
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine({"reduce-motion"}, MURVI_BIN_DIR, out, err), 0);
    EXPECT_EQ(out.str(), "Reduce Motion off\n");
    EXPECT_EQ(platform::foundation::readFile(file), std::string(text));
  }
}

}  // namespace
}  // namespace murvi::device
