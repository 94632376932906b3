// The general pasteboard, shared by the device's programs through the device directory.

#include "platform/app/pasteboard.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::app {
namespace {

TEST(PasteboardTest, ACopyIsWhatEveryReaderOfTheDeviceSeesWithItsTimeAndCount) {
  foundation::ScopedDeviceDirectory device;
  // Freezing the clock at 757846800 lets the time of the copy be compared for equality below.
  foundation::ScopedFrozenClock clock(foundation::Date(757846800));
  auto& pasteboard = Pasteboard::general();
  EXPECT_FALSE(pasteboard.hasStrings());
  EXPECT_EQ(pasteboard.changeCount(), 0);

  pasteboard.setString("Murvi diagnostics\nline two");
  // The same text is written a second time on purpose: the count goes from 0 to 2, so it counts
  // writes and not differences in content.
  pasteboard.setString("Murvi diagnostics\nline two");
  EXPECT_EQ(Pasteboard::contents(),
            (Pasteboard::Contents{"Murvi diagnostics\nline two", 2, foundation::Date(757846800)}));
}

TEST(PasteboardTest, AnUnreadableFileReadsAsAnEmptyPasteboard) {
  foundation::ScopedDeviceDirectory device;
  std::filesystem::create_directories(foundation::DeviceDirectory::system());
  foundation::writeFileAtomically(foundation::DeviceDirectory::system() / Pasteboard::kFileName,
                                  "{not json");
  // Text that does not parse gives the same value as a default Contents, with no exception. The
  // write that follows must then replace the bad file, so the pasteboard recovers by itself.
  EXPECT_EQ(Pasteboard::contents(), Pasteboard::Contents{});
  Pasteboard::general().setString("again");
  EXPECT_EQ(Pasteboard::general().string(), "again");
}

}  // namespace
}  // namespace platform::app
