/*
 * Reads and writes the camera set-up in camera.json and hands out capture devices built from it.
 * The file holds the authorization and a list of devices, whose order decides the default camera.
 * Decoding checks the values, and a configuration that fails gives way to an empty one. Each
 * device handed out is a new object with its own lock and zoom, so changes to it reach neither the
 * file nor other holders.
 */
#include "platform/codes/capture_device.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"

namespace platform::codes {
namespace coding = foundation::coding;
using foundation::Json;

namespace {

// Used in both directions, so each name written by toString() reads back as the same status.
// Renaming an entry makes files saved with the old name fail to decode.
constexpr std::array<std::pair<CameraAuthorization, const char*>, 4> kStatuses = {{
    {CameraAuthorization::notDetermined, "notDetermined"},
    {CameraAuthorization::authorized, "authorized"},
    {CameraAuthorization::denied, "denied"},
    {CameraAuthorization::restricted, "restricted"},
}};

std::filesystem::path configurationFile() {
  return foundation::DeviceDirectory::system() / "camera.json";
}

}  // namespace

std::string toString(CameraAuthorization status) {
  for (const auto& [s, name] : kStatuses) {
    if (s == status) return name;
  }
  return "notDetermined";
}

// The match is exact, including case; the caller decides what an unknown name means.
std::optional<CameraAuthorization> cameraAuthorizationFromString(const std::string& text) {
  for (const auto& [s, name] : kStatuses) {
    if (text == name) return s;
  }
  return std::nullopt;
}

void to_json(Json& j, const CameraDeviceInfo& d) {
  j = Json::object();
  coding::put(j, "deviceType", d.deviceType);
  coding::put(j, "position", d.position);
  coding::put(j, "minZoom", d.minZoom);
  coding::put(j, "maxZoom", d.maxZoom);
  coding::put(j, "configurationLocked", d.configurationLocked);
}

void from_json(const Json& j, CameraDeviceInfo& d) {
  CameraDeviceInfo fallback;
  d.deviceType = coding::value<std::string>(j, "deviceType", fallback.deviceType);
  d.position = coding::value<std::string>(j, "position", fallback.position);
  d.minZoom = coding::value<double>(j, "minZoom", fallback.minZoom);
  d.maxZoom = coding::value<double>(j, "maxZoom", fallback.maxZoom);
  d.configurationLocked = coding::value<bool>(j, "configurationLocked", false);
  // Written as negated comparisons so that NaN is refused too. A range of 2 to 2 passes, while 1
  // to 0.5 throws. std::clamp in setVideoZoomFactor() needs a lower bound that is not above the
  // upper one.
  if (!(d.minZoom >= 1) || !(d.maxZoom >= d.minZoom)) throw foundation::DecodingError("zoom range");
}

void to_json(Json& j, const CameraConfiguration& c) {
  j = Json::object();
  coding::put(j, "authorization", toString(c.authorization));
  coding::put(j, "devices", c.devices);
}

void from_json(const Json& j, CameraConfiguration& c) {
  auto status = cameraAuthorizationFromString(coding::required<std::string>(j, "authorization"));
  // An unknown status is an error and not taken as notDetermined, which present() would turn into
  // a grant.
  if (!status) throw foundation::DecodingError("authorization");
  c.authorization = *status;
  c.devices = coding::required<std::vector<CameraDeviceInfo>>(j, "devices");
}

// A file that does not read is named and counts as none: no camera is set up.
CameraConfiguration CameraConfiguration::load() {
  return foundation::readDeviceFileOr<CameraConfiguration>(
      configurationFile(), coding::decodeValue<CameraConfiguration>, CameraConfiguration{});
}

void CameraConfiguration::save() const {
  // The folder may not exist before the first save; an existing one is no error.
  std::filesystem::create_directories(configurationFile().parent_path());
  foundation::writeFileAtomically(configurationFile(), foundation::encodeToString(*this));
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice(const std::string& deviceType,
                                                            const std::string& position) {
  // The loop's range refers to a data member of the temporary configuration, which keeps the whole
  // temporary alive until the loop ends.
  for (const auto& info : CameraConfiguration::load().devices) {
    // Both fields must match, and the first match in file order wins.
    if (info.deviceType == deviceType && info.position == position) {
      return std::make_shared<CaptureDevice>(info);
    }
  }
  return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
  auto devices = CameraConfiguration::load().devices;
  if (devices.empty()) return nullptr;
  return std::make_shared<CaptureDevice>(devices.front());
}

bool CaptureDevice::lockForConfiguration() {
  // A refusal leaves `locked_` untouched, so the zoom stays closed to a caller that never got the
  // lock.
  if (info_.configurationLocked) return false;
  locked_ = true;
  return true;
}

void CaptureDevice::setVideoZoomFactor(double factor) {
  if (!locked_) throw std::logic_error("video zoom changed without the configuration lock");
  // Out-of-range factors are moved to the nearest bound without an error: with a range of 1 to 5,
  // 8 becomes 5 and 0.5 becomes 1.
  zoom_ = std::clamp(factor, info_.minZoom, info_.maxZoom);
}

}  // namespace platform::codes
