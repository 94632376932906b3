/*
 * Keeps the copied text in one JSON file in the device's system folder. The object caches nothing:
 * the readers go through contents(), which loads the file again, and setString replaces it whole.
 */
#include "platform/app/pasteboard.h"

#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::app {

using foundation::Json;

namespace {

std::filesystem::path file() {
  return foundation::DeviceDirectory::system() / Pasteboard::kFileName;
}

}  // namespace

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

// A file that does not read is named and reads as an empty pasteboard: nothing to paste,
// counting from zero.
Pasteboard::Contents Pasteboard::contents() {
  return foundation::readDeviceFileOr<Contents>(
      file(),
      [](const Json& j) {
        Contents c;
        c.string = foundation::deviceFileMember<std::string>(j, "string");
        c.changeCount = foundation::deviceFileMember<std::int64_t>(j, "changeCount").value_or(0);
        // Seconds since the reference date, the same unit setString writes; without the member the
        // time stays unset.
        if (auto at = foundation::deviceFileMember<double>(j, "copiedAt"))
          c.copiedAt = foundation::Date(*at);
        return c;
      },
      Contents{});
}

// Text and count asked for separately come from two reads; contents() gives both from one.
std::optional<std::string> Pasteboard::string() const { return contents().string; }

std::int64_t Pasteboard::changeCount() const { return contents().changeCount; }

void Pasteboard::setString(const std::string& text) {
  // Continues from the stored count: 4 becomes 5, and a missing or unreadable file gives 1.
  auto count = contents().changeCount + 1;
  std::error_code ec;
  std::filesystem::create_directories(file().parent_path(), ec);
  // The JSON text is built before the write starts, so text that is not UTF-8 makes dump() throw
  // with the old file untouched.
  foundation::writeFileAtomically(
      file(), Json{{"string", text},
                   {"changeCount", count},
                   {"copiedAt", foundation::Clock::now().timeIntervalSinceReferenceDate}}
                  .dump());
}

}  // namespace platform::app
