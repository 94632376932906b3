#include "platform/foundation/device_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>

namespace platform::foundation {
namespace fs = std::filesystem;

namespace {
std::mutex gDirectoryMutex;
std::optional<fs::path> gExplicit;

fs::path defaultLocation() {
  if (const char* env = std::getenv("MURVI_DEVICE_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return fs::path(xdg) / "murvi" / "device";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "murvi" / "device";
}

fs::path ensure(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

// `relative` (plain names, no leading separator) under the device directory, made as one text:
// the same path as appending each name, without copying the directory's path and splitting it
// into its names once per name.
fs::path under(std::string_view relative) {
  std::string text;
  {
    std::lock_guard lock(gDirectoryMutex);
    text = gExplicit ? gExplicit->native() : defaultLocation().native();
  }
  if (!text.empty() && text.back() != '/') text += '/';
  text += relative;
  return fs::path(std::move(text));
}
}  // namespace

fs::path DeviceDirectory::current() { return ensure(location()); }

fs::path DeviceDirectory::location() {
  std::lock_guard lock(gDirectoryMutex);
  return gExplicit ? *gExplicit : defaultLocation();
}

void DeviceDirectory::use(const fs::path& dir) {
  // An empty path would make the current directory the device without anyone asking for it.
  if (dir.empty()) throw std::invalid_argument("The device directory is empty: give --device DIR.");
  std::lock_guard lock(gDirectoryMutex);
  gExplicit = fs::absolute(dir);
}

std::vector<std::string> DeviceDirectory::takeDeviceArgument(int argc, char** argv) {
  std::vector<std::string> rest;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--device" && i + 1 < argc) {
      use(argv[++i]);
    } else if (arg.rfind("--device=", 0) == 0) {
      use(arg.substr(9));
    } else {
      rest.push_back(arg);
    }
  }
  return rest;
}

// Creating a folder creates the device directory above it too: a folder that is there already
// costs one stat, not a second one for the device directory.
fs::path DeviceDirectory::groupContainer() { return ensure(under("containers/group")); }
fs::path DeviceDirectory::appContainer() { return ensure(under("containers/app")); }
fs::path DeviceDirectory::system() { return ensure(under("system")); }
fs::path DeviceDirectory::tags() { return ensure(under("tags")); }
fs::path DeviceDirectory::file(const std::string& relative) {
  fs::path p = location() / relative;
  ensure(p.parent_path());
  return p;
}

fs::path shownInDevice(const fs::path& path) {
  auto shown = path.lexically_relative(DeviceDirectory::location());
  if (shown.empty() || *shown.begin() == "..") shown = path;
  return shown;
}

namespace {
// A write of a device file that failed, named as the launch check names a store: the file as
// the user finds it in the device and the system's reason, so that a full disk says so.
[[noreturn]] void failWrite(const fs::path& path, int error) {
  throw DeviceFileWriteError("The device's file " + shownInDevice(path).string() +
                             " cannot be written (" + std::strerror(error) +
                             "). Nothing was changed in it.");
}
}  // namespace

void writeFileAtomically(const fs::path& path, const std::string& content) {
  ensure(path.parent_path());
  static std::atomic<unsigned> counter{0};
  fs::path tmp = path;
  tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failWrite(path, errno);
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      failWrite(path, error);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // Some filesystems report a write they could not keep only here; the file is then not whole.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    failWrite(path, error);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    failWrite(path, error);
  }
}

// Plain reads, not a file stream: the first C++ stream of a process builds the classic locale,
// which a one-shot program reading its clock would otherwise pay for at every start.
std::optional<std::string> readFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Ignored: a read that fails part way (a folder, an I/O error) gives what was read before.
    if (n <= 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

ScopedDeviceDirectory::ScopedDeviceDirectory() {
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("murvi-device-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path_);
  {
    std::lock_guard lock(gDirectoryMutex);
    previous_ = gExplicit;
  }
  DeviceDirectory::use(path_);
}

ScopedDeviceDirectory::~ScopedDeviceDirectory() {
  {
    std::lock_guard lock(gDirectoryMutex);
    gExplicit = previous_;
  }
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace platform::foundation
