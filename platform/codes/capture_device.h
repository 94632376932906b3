#pragma once
// The device's cameras and the camera permission, as the host's camera panel sets them up:
// system/camera.json holds the permission state and the cameras (kind, position, zoom range,
// and whether another client holds the configuration lock). Without the file the device has
// one back wide-angle camera zooming 1...16 and has not been asked for permission yet.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json_fwd.h"

namespace platform::codes {

enum class CameraAuthorization { notDetermined, authorized, denied, restricted };
std::string toString(CameraAuthorization status);
std::optional<CameraAuthorization> cameraAuthorizationFromString(const std::string& text);

struct CameraDeviceInfo {
  std::string deviceType = "builtInWideAngleCamera";
  std::string position = "back";  // "back", "front", "unspecified"
  double minZoom = 1;
  double maxZoom = 16;
  bool configurationLocked = false;
  bool operator==(const CameraDeviceInfo&) const = default;
};

struct CameraConfiguration {
  CameraAuthorization authorization = CameraAuthorization::notDetermined;
  std::vector<CameraDeviceInfo> devices{CameraDeviceInfo{}};
  bool operator==(const CameraConfiguration&) const = default;

  // The stored configuration, or the default one when there is none or it does not decode.
  static CameraConfiguration load();
  void save() const;
};

void to_json(foundation::Json& j, const CameraDeviceInfo& d);
void from_json(const foundation::Json& j, CameraDeviceInfo& d);
void to_json(foundation::Json& j, const CameraConfiguration& c);
void from_json(const foundation::Json& j, CameraConfiguration& c);

// One camera. Changing its zoom needs the configuration lock, as on the phone.
class CaptureDevice {
 public:
  explicit CaptureDevice(CameraDeviceInfo info) : info_(std::move(info)), zoom_(info_.minZoom) {}

  // The first camera of the kind at the position, or none.
  static std::shared_ptr<CaptureDevice> defaultDevice(const std::string& deviceType,
                                                      const std::string& position);
  // The first camera of any kind, or none.
  static std::shared_ptr<CaptureDevice> defaultVideoDevice();

  const CameraDeviceInfo& info() const { return info_; }
  double minAvailableVideoZoomFactor() const { return info_.minZoom; }
  double maxAvailableVideoZoomFactor() const { return info_.maxZoom; }
  double videoZoomFactor() const { return zoom_; }

  // False when another client holds the lock.
  bool lockForConfiguration();
  void unlockForConfiguration() { locked_ = false; }
  // Throws std::logic_error without the lock; the factor is kept within the available range.
  void setVideoZoomFactor(double factor);

 private:
  CameraDeviceInfo info_;
  double zoom_;
  bool locked_ = false;
};

}  // namespace platform::codes
