#include "platform/foundation/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::foundation {

namespace {
std::filesystem::path logFile() { return DeviceDirectory::location() / "system" / "log.jsonl"; }
}  // namespace

void Logger::write(std::string_view level, std::string_view message) const {
  Json j;
  j["time"] = Date::now().timeIntervalSinceReferenceDate;
  j["subsystem"] = subsystem_;
  j["category"] = category_;
  j["level"] = std::string(level);
  j["message"] = std::string(message);
  // Bytes that are not UTF-8 are replaced rather than losing the whole line.
  std::string line = j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

  // One write() of the whole line on an O_APPEND descriptor: lines of concurrent processes
  // land one after the other, never interleaved.
  // The system folder is made only when the log cannot be opened without it: it is there for
  // all but a device's first line.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int fd = ::open(logFile().c_str(), flags, 0644);
  if (fd < 0 && errno == ENOENT) {
    DeviceDirectory::system();
    fd = ::open(logFile().c_str(), flags, 0644);
  }
  if (fd < 0) return;  // Ignored: logging never fails the caller, as on the phone.
  ssize_t n;
  do {
    n = ::write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
}

std::vector<LogEntry> readLog() {
  std::vector<LogEntry> entries;
  auto text = readFile(logFile());
  if (!text) return entries;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    try {
      LogEntry e;
      e.time = coding::required<Date>(j, "time");
      e.subsystem = coding::required<std::string>(j, "subsystem");
      e.category = coding::required<std::string>(j, "category");
      e.level = coding::required<std::string>(j, "level");
      e.message = coding::required<std::string>(j, "message");
      entries.push_back(std::move(e));
    } catch (const DecodingError&) {
      // Ignored: a torn or foreign line is not an entry.
    }
  }
  return entries;
}

}  // namespace platform::foundation
