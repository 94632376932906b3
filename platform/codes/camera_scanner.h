#pragma once
// The camera scanner for QR codes and barcodes. On this device the camera is the host's camera
// panel: presenting a scanner shows the panel (the host hears "present" with the settings), the
// host then delivers what the camera sees, either a code the user typed or a code decoded from
// an uploaded image, and the scanner reports one outcome per its mode to the presenter's
// completion on the main run loop.
//
// The outcome is a result (text, kind, still image, corners) or one of four errors: the camera
// could not be set up, no camera input, no code output for the requested kinds, or camera
// permission denied. The stand-in's permission prompt always answers "allow"; the host's panel
// can set "denied" beforehand (CameraConfiguration) to act out a refusal.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/codes/capture_device.h"
#include "platform/codes/code_reader.h"
#include "platform/codes/code_symbology.h"
#include "platform/codes/gray_image.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_fwd.h"

namespace platform::codes {

struct ScanResult {
  std::string string;
  CodeSymbology type = CodeSymbology::qr;
  std::optional<GrayImage> image;  // the still, when the scanner asked for one and there was one
  std::vector<CodePoint> corners;
  bool operator==(const ScanResult&) const = default;
};

struct ScanError {
  enum class Kind { initError, badInput, badOutput, permissionDenied };
  Kind kind = Kind::initError;
  std::string localizedDescription;
  bool operator==(const ScanError&) const = default;
  static ScanError make(Kind kind, const std::string& underlying = "");
};

using ScanOutcome = std::variant<ScanResult, ScanError>;
using ScanCompletion = std::function<void(const ScanOutcome&)>;

enum class ScanMode { once, oncePerCode, continuous, manual };

struct CodeScannerSettings {
  std::vector<CodeSymbology> codeTypes;
  ScanMode scanMode = ScanMode::once;
  bool manualSelect = false;
  double scanInterval = 2.0;
  bool showViewfinder = false;
  bool requiresPhotoOutput = true;
  std::string simulatedData;
  bool shouldVibrateOnSuccess = true;
  bool isTorchOn = false;
  bool isPaused = false;
  bool isGalleryPresented = false;
  std::shared_ptr<CaptureDevice> videoCaptureDevice;

  // What the host's panel is told (the device as its kind and position).
  foundation::Json json() const;
};

class CameraScanner {
 public:
  using Token = std::uint64_t;
  using Listener = std::function<void(const foundation::Json& presentScannerArguments)>;

  static CameraScanner& shared();

  // The app forwards these to the host as "presentScanner" requests:
  // {"action":"present"|"update", "settings":{...}} and {"action":"dismiss"}.
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // Shows the panel; an error that prevents scanning is reported at once (on the run loop).
  Token present(const CodeScannerSettings& settings, ScanCompletion completion);
  // New settings of the presented scanner (torch, pause).
  void update(Token token, const CodeScannerSettings& settings);
  void dismiss(Token token);

  bool isScanning() const;
  const std::optional<CodeScannerSettings>& presentedSettings() const { return settings_; }

  // ---- the host's camera panel ----
  // A code the camera sees. False when no scanner is taking codes or the kind is not accepted.
  bool deliver(const std::string& text, CodeSymbology type = CodeSymbology::qr);
  // An uploaded image: the first accepted code in it is seen. False when there is none (the
  // camera keeps looking) or no scanner is taking codes.
  bool deliverImage(const foundation::Data& imageFile);
  // The camera failed while scanning.
  bool fail(const ScanError& error);

  void reset();  // tests

 private:
  bool accept(ScanResult result);
  void finish(ScanOutcome outcome);
  void notify(const foundation::Json& arguments) const;

  Listener listener_;
  Token next_ = 1;
  Token token_ = 0;
  std::optional<CodeScannerSettings> settings_;
  ScanCompletion completion_;
  bool done_ = false;
  std::vector<std::string> seen_;
  std::optional<std::pair<std::string, foundation::Date>> last_;
};

}  // namespace platform::codes
