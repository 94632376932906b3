#pragma once
// The device directory: one directory is one phone. Every program of one device meets only
// through files below it (the app group, the app container, the system's registries).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::foundation {

class DeviceDirectory {
 public:
  // The directory in use: the one set by `use`, else $MURVI_DEVICE_DIR, else
  // $XDG_DATA_HOME/murvi/device (~/.local/share/murvi/device). Created on first use.
  static std::filesystem::path current();
  // The same directory without creating it: for callers that look it up on every frame and
  // create what they need once per directory.
  static std::filesystem::path location();
  static void use(const std::filesystem::path& dir);

  // Takes `--device DIR` (or `--device=DIR`) out of the arguments and uses it. Returns the
  // remaining arguments, program name first.
  static std::vector<std::string> takeDeviceArgument(int argc, char** argv);

  static std::filesystem::path groupContainer();                   // containers/group
  static std::filesystem::path appContainer();                     // containers/app
  static std::filesystem::path system();                           // system
  static std::filesystem::path tags();                             // tags
  static std::filesystem::path file(const std::string& relative);  // any path below it
};

// `path` as the user finds it in the device (relative to it), or whole when it is elsewhere.
std::filesystem::path shownInDevice(const std::filesystem::path& path);

// A device file that could not be written: what() names the file as the user finds it in the
// device and the system's reason, so that whoever shows the failure can say why.
class DeviceFileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes a whole file so that a reader in another process sees the old or the new content,
// never a torn one (write to a temporary file, then rename over the target). Throws
// DeviceFileWriteError when it cannot, with the file as it was.
void writeFileAtomically(const std::filesystem::path& path, const std::string& content);
std::optional<std::string> readFile(const std::filesystem::path& path);

// For tests: a fresh device directory that is used while the guard lives, then removed.
class ScopedDeviceDirectory {
 public:
  ScopedDeviceDirectory();
  ~ScopedDeviceDirectory();
  ScopedDeviceDirectory(const ScopedDeviceDirectory&) = delete;
  ScopedDeviceDirectory& operator=(const ScopedDeviceDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<std::filesystem::path> previous_;
};

}  // namespace platform::foundation
