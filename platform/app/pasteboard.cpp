#include "platform/app/pasteboard.h"

#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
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

// An unreadable file reads as an empty pasteboard: nothing to paste, counting from zero.
Pasteboard::Contents Pasteboard::contents() {
  Contents c;
  auto text = foundation::readFile(file());
  if (!text) return c;
  Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) return c;
  if (j.contains("string") && j["string"].is_string()) c.string = j["string"].get<std::string>();
  if (j.contains("changeCount") && j["changeCount"].is_number_integer()) {
    c.changeCount = j["changeCount"].get<std::int64_t>();
  }
  if (j.contains("copiedAt") && j["copiedAt"].is_number()) {
    c.copiedAt = foundation::Date(j["copiedAt"].get<double>());
  }
  return c;
}

std::optional<std::string> Pasteboard::string() const { return contents().string; }

std::int64_t Pasteboard::changeCount() const { return contents().changeCount; }

void Pasteboard::setString(const std::string& text) {
  auto count = contents().changeCount + 1;
  std::error_code ec;
  std::filesystem::create_directories(file().parent_path(), ec);
  foundation::writeFileAtomically(
      file(), Json{{"string", text},
                   {"changeCount", count},
                   {"copiedAt", foundation::Clock::now().timeIntervalSinceReferenceDate}}
                  .dump());
}

}  // namespace platform::app
