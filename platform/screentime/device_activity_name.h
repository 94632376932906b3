#pragma once
// The name under which a device-activity interval is monitored. The system hands it back to
// the monitor extension when the interval starts or ends.

#include <functional>
#include <string>

namespace platform::screentime {

struct DeviceActivityName {
  std::string rawValue;

  DeviceActivityName() = default;
  explicit DeviceActivityName(std::string raw) : rawValue(std::move(raw)) {}

  auto operator<=>(const DeviceActivityName&) const = default;
  bool operator==(const DeviceActivityName&) const = default;
};

}  // namespace platform::screentime

template <>
struct std::hash<platform::screentime::DeviceActivityName> {
  std::size_t operator()(const platform::screentime::DeviceActivityName& n) const noexcept {
    return std::hash<std::string>()(n.rawValue);
  }
};
