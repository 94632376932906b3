#pragma once
// The sheet that reads one QR code or barcode with the camera: a heading and subtitle, the live
// scanner with zoom and torch buttons, and in its place the camera access screen when
// permission is denied or a red error text for other failures. The outcome goes to the caller
// once; a permission refusal does not.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/strategies/strategy_sheet.h"
#include "platform/codes/capture_device.h"
#include "platform/codes/code_symbology.h"
#include "platform/ui/ui.h"

namespace murvi {

// The scanner's camera and the zoom levels its button steps through.
class QRScannerCamera : public platform::ui::Observable {
 public:
  // The back wide-angle camera, else any camera, else none.
  QRScannerCamera();
  explicit QRScannerCamera(std::shared_ptr<platform::codes::CaptureDevice> device);

  std::shared_ptr<platform::codes::CaptureDevice> device;
  std::pair<double, double> zoomRange{1, 1};
  std::vector<double> zoomFactors{1};
  platform::ui::Published<double> zoomFactor{this, 1};

  void setZoom(double level);
  void cycleZoom();
};

struct LabeledCodeScannerView {
  std::string heading;
  std::string subtitle;
  std::optional<std::string> simulatedData;  // accepted, never passed on
  std::function<void(const CodeScanOutcome&)> onScanResult;

  // The code kinds the scanner accepts, in the order it is given them.
  static const std::vector<platform::codes::CodeSymbology>& acceptedSymbologies();

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
