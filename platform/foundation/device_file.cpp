/*
 * Loads JSON files of the device and turns a refusal into one message that names the file and the
 * reason. A missing file gives no value, while one that cannot be opened or read, is blank or does
 * not parse throws. Constructing a DeviceFileCheck adds a reader to a list without a lock, and
 * damagedDeviceFile runs that list, so a check counts only if it was constructed before the call.
 */
#include "platform/foundation/device_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/console.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_reader.h"

namespace platform::foundation {

namespace fs = std::filesystem;

namespace {

struct Check {
  const char* relative;
  std::function<void(const fs::path&)> read;
};

// A local static is built on first call, so checks that are globals in other source files can
// register whatever the initialization order.
std::vector<Check>& checks() {
  static std::vector<Check> all;
  return all;
}

}  // namespace

DeviceFileReadError refusedDeviceFile(const fs::path& path, std::string_view reason) {
  return DeviceFileReadError("The device's file " + shownInDevice(path).string() +
                             " cannot be read (" + std::string(reason) +
                             "). Nothing was changed in it.");
}

// "[json.exception.type_error.302] type must be string" becomes "type must be string"; text
// without that prefix is returned whole.
std::string decodingReason(const std::exception& error) {
  std::string what = error.what();
  // The JSON library's errors start with their own code: "[json.exception...] ".
  if (auto bracket = what.find("] "); what.rfind("[json.", 0) == 0 && bracket != std::string::npos)
    what = what.substr(bracket + 2);
  return what;
}

std::optional<Json> readDeviceJson(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT means absent; a file without read permission, say, is refused rather than taken
    // for missing.
    if (errno == ENOENT) return std::nullopt;
    throw refusedDeviceFile(path, std::strerror(errno));
  }
  std::string text;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A folder in the file's place opens, and fails its first read.
      const int error = errno;
      ::close(fd);
      throw refusedDeviceFile(path, std::strerror(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw refusedDeviceFile(path, "it is empty");
  }
  auto j = readJson(text);
  if (!j) throw refusedDeviceFile(path, "it is not JSON");
  return j;
}

void reportRefusedDeviceFile(const DeviceFileReadError& error) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  // The whole message is the key, so the same file refused for a new reason is printed again.
  if (reported.insert(error.what()).second) printErrorLine(error.what());
}

DeviceFileCheck::DeviceFileCheck(const char* relative, std::function<void(const fs::path&)> read) {
  checks().push_back({relative, std::move(read)});
}

std::optional<std::string> damagedDeviceFile() {
  const auto device = DeviceDirectory::location();
  for (const auto& check : checks()) {
    try {
      // Checks run in order of registration, and an exception of another type passes through to
      // the caller.
      check.read(device / check.relative);
    } catch (const DeviceFileReadError& error) {
      return error.what();
    }
  }
  return std::nullopt;
}

}  // namespace platform::foundation
