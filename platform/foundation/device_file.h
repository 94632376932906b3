#pragma once
// A JSON file of the device (its clock, its settings, the system's records of prompts, the
// store's products) read as the type its reader needs. A file that is a folder, empty, cut
// short, not JSON, of another shape or with a member of another type is refused with its name
// in the device and the reason, as the launch check names a damaged store, and is left as it
// was: nothing that reads it rewrites it, and no refusal ends a program.

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/foundation/json_coding.h"

namespace platform::foundation {

// A device file that holds no value of its type: what() is "The device's file F cannot be
// read (reason). Nothing was changed in it."
class DeviceFileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal of `path` for `reason`, named as the user finds the file in the device.
DeviceFileReadError refusedDeviceFile(const std::filesystem::path& path, std::string_view reason);
// The reason a decoder gave, without the JSON library's own code before it.
std::string decodingReason(const std::exception& error);

// The JSON value the file holds; none when there is no file. Throws DeviceFileReadError.
std::optional<Json> readDeviceJson(const std::filesystem::path& path);

// The value `decode` makes of the file (a decoder that throws where the value is not of its
// shape); none when there is no file. Throws DeviceFileReadError.
template <class T, class Decode>
std::optional<T> readDeviceFile(const std::filesystem::path& path, Decode&& decode) {
  auto j = readDeviceJson(path);
  if (!j) return std::nullopt;
  try {
    return decode(*j);
  } catch (const std::exception& error) {
    throw refusedDeviceFile(path, decodingReason(error));
  }
}

// Names a refused file on standard error, once for each refusal: a reader that goes on without
// its file is asked again every frame.
void reportRefusedDeviceFile(const DeviceFileReadError& error);

// For a reader that goes on without its file (a setting read on every frame, a watcher of a
// prompt): the file's value, or `fallback` where there is none or it is refused, which is then
// named on standard error.
template <class T, class Decode>
T readDeviceFileOr(const std::filesystem::path& path, Decode&& decode, T fallback) {
  try {
    if (auto value = readDeviceFile<T>(path, std::forward<Decode>(decode)))
      return std::move(*value);
  } catch (const DeviceFileReadError& error) {
    reportRefusedDeviceFile(error);
  }
  return fallback;
}

// An optional member of a file's object: missing or null is absent; a value of another type
// is refused with the member's name.
template <class T>
std::optional<T> deviceFileMember(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    throw DecodingError("Expected to decode Dictionary but found " + typeName(object));
  }
  try {
    return coding::optional<T>(object, key);
  } catch (const std::exception& error) {
    throw DecodingError("\"" + std::string(key) + "\": " + decodingReason(error));
  }
}

// One device file a program reads, checked by its launch as its stores are: `read` reads the
// file at the given path as its reader does and throws DeviceFileReadError where it is refused.
// Kept beside the reader, so that a program checks the files of the readers it holds.
class DeviceFileCheck {
 public:
  DeviceFileCheck(const char* relative, std::function<void(const std::filesystem::path&)> read);
};

// What to tell the user about the first device file a check refuses; none when all read.
std::optional<std::string> damagedDeviceFile();

}  // namespace platform::foundation
