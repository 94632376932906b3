// The settings the system keeps in the device's files, each found in a wrong shape: the reader
// gives the phone's default instead of ending the program, and leaves the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/app/alternate_icons.h"
#include "platform/app/appearance.h"
#include "platform/app/pasteboard.h"
#include "platform/app/reduce_motion.h"
#include "platform/foundation/device_directory.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;

// Runs every reader against every kind of content: JSON that is no object, an object with members
// of the wrong type, an empty file, JSON cut short, and a folder in the file's place.
TEST(DeviceSettings, ASettingOfTheWrongShapeReadsAsTheDefaultAndIsKept) {
  struct Reader {
    const char* file;
    const char* wrongMember;
    std::function<bool()> readsDefault;
  };
  const Reader readers[] = {
      {"appearance.json", R"({"dark": "yes"})", [] { return !Appearance::isDark(); }},
      {"accessibility.json", R"({"reduceMotion": "yes"})", [] { return !ReduceMotion::isOn(); }},
      {"app-icon.json", R"({"alternateIconName": 5, "supportsAlternateIcons": "no"})",
       [] {
         // Support for alternate icons defaults to true, unlike the other flags here, so a reader
         // that took "no" for false would fail.
         return !AlternateIcons::alternateIconName() && AlternateIcons::supportsAlternateIcons();
       }},
      {"pasteboard.json", R"({"string": "copied", "changeCount": "many"})",
       [] { return Pasteboard::contents() == Pasteboard::Contents{}; }},
  };
  for (const auto& reader : readers) {
    // The null pointer stands for the folder. It needs the cast because a bare nullptr would keep
    // the list from having one element type.
    for (const char* text : {R"("yes")", "5", "null", R"([true])", reader.wrongMember, "",
                             R"({"dark": tr)", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(std::string(reader.file) + " holding " + (text ? text : "a folder"));
      foundation::ScopedDeviceDirectory device;
      auto path = foundation::DeviceDirectory::system() / reader.file;
      if (text) {
        std::ofstream(path, std::ios::binary) << text;
      } else {
        // The child makes the folder non-empty, so replacing or removing it would show in the
        // check below.
        fs::create_directories(path / "kept");
      }
      EXPECT_TRUE(reader.readsDefault());
      if (text) {
        EXPECT_EQ(foundation::readFile(path), text);
      } else {
        EXPECT_TRUE(fs::exists(path / "kept"));
      }
    }
  }
}

}  // namespace
}  // namespace platform::app
