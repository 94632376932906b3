#include "platform/foundation/device_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;

// A record of one file of the device: an object whose "mode" is text.
std::string modeOf(const Json& j) { return deviceFileMember<std::string>(j, "mode").value_or(""); }

// Each wrong shape a device file may be found in is refused with the file's name in the device
// and the reason, and the file is left as it was.
TEST(DeviceFile, EachWrongShapeIsRefusedWithTheFileAndItsReason) {
  struct Case {
    const char* shape;
    const char* text;  // none: a folder in the file's place
    const char* reason;
  };
  const Case cases[] = {
      {"a string", R"("frozen")", "Expected to decode Dictionary but found a string"},
      {"a number", "5", "Expected to decode Dictionary but found a number"},
      {"null", "null", "Expected to decode Dictionary but found null"},
      {"an array", R"(["frozen"])", "Expected to decode Dictionary but found an array"},
      {"a member of the wrong type", R"({"mode": 5})",
       "\"mode\": Expected to decode String but found a number"},
      {"empty", "", "it is empty"},
      {"truncated", R"({"mode": "fro)", "it is not JSON"},
      {"a folder", nullptr, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    ScopedDeviceDirectory device;
    auto path = device.path() / "system" / "setting.json";
    fs::create_directories(path.parent_path());
    if (c.text) {
      std::ofstream(path, std::ios::binary) << c.text;
    } else {
      fs::create_directories(path / "kept");
    }
    try {
      (void)readDeviceFile<std::string>(path, modeOf);
      ADD_FAILURE() << "read";
    } catch (const DeviceFileReadError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("The device's file system/setting.json "
                                                       "cannot be read (") +
                                               c.reason + "). Nothing was changed in it.");
    }
    EXPECT_EQ(readDeviceFileOr<std::string>(path, modeOf, "fallback"), "fallback");
    if (c.text) {
      EXPECT_EQ(readFile(path), c.text);
    } else {
      EXPECT_TRUE(fs::exists(path / "kept"));
    }
  }
}

TEST(DeviceFile, AMissingFileIsNoneAndAReadableOneItsValue) {
  ScopedDeviceDirectory device;
  auto path = device.path() / "setting.json";
  EXPECT_EQ(readDeviceFile<std::string>(path, modeOf), std::nullopt);
  std::ofstream(path) << R"({"mode": "frozen", "other": [1]})";
  EXPECT_EQ(readDeviceFile<std::string>(path, modeOf), "frozen");
}

}  // namespace
}  // namespace platform::foundation
