/*
 * Builds the camera scanning sheet and keeps the zoom state behind it. Each body pass reads the
 * shown flag and the last error and puts one of four contents under the heading: live scanner,
 * paused text, access screen or error text. A scan outcome is converted to the app's own types and
 * written into that state, which takes the scanner away, and then goes to the caller unless it is
 * a permission refusal. The camera object survives between passes in the view's state and is
 * observed, so a zoom change redraws the controls.
 */
#include "app/unlock/labeled_code_scanner_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/action_button.h"
#include "app/unlock/open_app_settings.h"
#include "platform/codes/code_scanner_view.h"

namespace murvi {

using namespace platform::ui;
using platform::codes::CaptureDevice;
using platform::codes::CodeSymbology;

namespace {

// Rounds to a whole factor: 2.0 gives "2x", and so does 2.4. snprintf cuts text longer than the
// buffer instead of running past it.
std::string zoomText(double factor) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0fx", factor);
  return buffer;
}

// Maps the library's kinds one to one onto the app's. The switch has no default, so a compiler can
// warn when a kind is added; a value outside the listed ones falls through to initError.
CodeScanError::Kind kindOf(platform::codes::ScanError::Kind kind) {
  switch (kind) {
    case platform::codes::ScanError::Kind::initError:
      return CodeScanError::Kind::initError;
    case platform::codes::ScanError::Kind::badInput:
      return CodeScanError::Kind::badInput;
    case platform::codes::ScanError::Kind::badOutput:
      return CodeScanError::Kind::badOutput;
    case platform::codes::ScanError::Kind::permissionDenied:
      return CodeScanError::Kind::permissionDenied;
  }
  return CodeScanError::Kind::initError;
}

// The order of modifiers matters: the frame comes before the background so that the tint fills the
// whole 48 by 48 square, and the clip comes after both to cut it to a circle.
View circleButton(View label, std::function<void()> action) {
  return Button(label.frame(48, 48).background(Color::black().opacity(0.65)).clipShape(Circle()),
                std::move(action))
      .buttonStyle("plain");
}

}  // namespace

// The lookup runs in a lambda called on the spot, so its result can feed the delegated
// constructor. That result may be null, which the other constructor handles.
QRScannerCamera::QRScannerCamera()
    : QRScannerCamera([] {
        auto device = CaptureDevice::defaultDevice("builtInWideAngleCamera", "back");
        return device ? device : CaptureDevice::defaultVideoDevice();
      }()) {}

// Without a device the range becomes 1 to 1 and the only level is 1, so the rest of the class
// needs no special case beyond the null check in setZoom.
QRScannerCamera::QRScannerCamera(std::shared_ptr<CaptureDevice> camera)
    : device(std::move(camera)) {
  double min = device ? device->minAvailableVideoZoomFactor() : 1;
  double max = device ? device->maxAvailableVideoZoomFactor() : 1;
  // Caps the zoom at 5 but keeps the upper end from falling below the lower one, because
  // std::clamp in setZoom requires an ordered range. A device offering 1 to 16 gets 1 to 5; one
  // offering 6 to 10 gets 6 to 6.
  double upper = std::max(std::min(max, 5.0), min);
  zoomRange = {min, upper};
  zoomFactors.clear();
  // Keeps the steps the device can reach: a range of 1 to 3 leaves 1 and 2.
  for (double candidate : {1.0, 2.0, 5.0}) {
    if (min <= candidate && candidate <= upper) zoomFactors.push_back(candidate);
  }
  // The list must not stay empty, because the next line and cycleZoom call front(), which is
  // undefined on an empty vector.
  if (zoomFactors.empty()) zoomFactors.push_back(min);
  zoomFactor = zoomFactors.front();
  if (device && device->lockForConfiguration()) {
    device->setVideoZoomFactor(zoomFactors.front());
    device->unlockForConfiguration();
  }
  // Ignored: a camera another client holds keeps its zoom; the scan works all the same.
}

// The published level changes only after the device has been locked and set, so a failed lock
// leaves the button's label and the place in the cycle as they were.
void QRScannerCamera::setZoom(double level) {
  if (!device || !device->lockForConfiguration()) return;
  // With a range of 1 to 5, a request for 8 sets and publishes 5.
  double clamped = std::clamp(level, zoomRange.first, zoomRange.second);
  device->setVideoZoomFactor(clamped);
  device->unlockForConfiguration();
  zoomFactor = clamped;
}

// Steps to the level after the current one and wraps at the end: 1, 2, 5, then 1 again.
void QRScannerCamera::cycleZoom() {
  double current = zoomFactor.get();
  for (std::size_t i = 0; i < zoomFactors.size(); ++i) {
    // Compares doubles with a tolerance. The steps lie at least 1 apart, so 0.05 can match no more
    // than one of them.
    if (std::abs(zoomFactors[i] - current) < 0.05) {
      setZoom(zoomFactors[(i + 1) % zoomFactors.size()]);
      return;
    }
  }
  // Reached when the current level is none of the steps, for instance 3 after a direct setZoom(3);
  // the cycle then starts over.
  setZoom(zoomFactors.front());
}

const std::vector<CodeSymbology>& LabeledCodeScannerView::acceptedSymbologies() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<CodeSymbology> list{
      CodeSymbology::aztec,     CodeSymbology::code128,
      CodeSymbology::code39,    CodeSymbology::code39Mod43,
      CodeSymbology::code93,    CodeSymbology::ean8,
      CodeSymbology::ean13,     CodeSymbology::interleaved2of5,
      CodeSymbology::itf14,     CodeSymbology::pdf417,
      CodeSymbology::upce,      CodeSymbology::qr,
      CodeSymbology::dataMatrix};
  return list;
}

namespace {

platform::codes::CodeScannerSettings scannerSettings(const QRScannerCamera& camera, bool torchOn) {
  platform::codes::CodeScannerSettings settings;
  settings.codeTypes = LabeledCodeScannerView::acceptedSymbologies();
  // One outcome per scanner fits the completion in liveScanner, which hides the scanner on the
  // first one.
  settings.scanMode = platform::codes::ScanMode::once;
  settings.manualSelect = false;
  settings.scanInterval = 2;
  settings.showViewfinder = true;
  settings.requiresPhotoOutput = true;
  settings.simulatedData = "";
  settings.shouldVibrateOnSuccess = true;
  settings.isTorchOn = torchOn;
  settings.isPaused = false;
  settings.isGalleryPresented = false;
  // The same device object that QRScannerCamera zooms, so the zoom button acts on the picture
  // being scanned. It is null when no camera was found.
  settings.videoCaptureDevice = camera.device;
  return settings;
}

// The zoom and torch buttons over the camera.
View cameraControls(const std::shared_ptr<QRScannerCamera>& camera, Binding<bool> isTorchOn) {
  std::vector<View> controls;
  // With a single level a tap would change nothing, so the button is left out.
  if (camera->zoomFactors.size() >= 2) {
    std::string zoom = zoomText(camera->zoomFactor.get());
    // The handler holds the camera by shared pointer, which keeps it alive as long as the button
    // can be tapped.
    controls.push_back(
        circleButton(Text(zoom).font(Font::caption()).fontWeight(Weight::bold).monospacedDigit(),
                     [camera] { camera->cycleZoom(); })
            .accessibilityLabel("Camera zoom")
            .accessibilityValue(zoom)
            .accessibilityHint("Cycles through the available zoom levels")
            .identifier("cameraZoom"));
  }
  // Added even without the zoom button, so the torch button stays at the trailing edge.
  controls.push_back(Spacer());
  // Read once so that the icon and the label agree. The tap handler reads the binding again and
  // flips the value it has at that moment.
  bool torch = isTorchOn.get();
  controls.push_back(
      circleButton(
          SystemImage(torch ? "flashlight.on.fill" : "flashlight.slash").font(Font::system(22)),
          [isTorchOn] { isTorchOn.set(!isTorchOn.get()); })
          .accessibilityLabel(torch ? "Turn flashlight off" : "Turn flashlight on")
          .identifier("cameraTorch"));
  return HStack(controls);
}

// What the scanner left behind after its one scan.
struct ScanState {
  // The bindings are handles to the view's state, so the copies captured by callbacks write to the
  // same values that body reads.
  Binding<bool> isShowingScanner;
  Binding<std::optional<std::string>> errorMessage;
  Binding<std::optional<CodeScanError>> scanError;
  Binding<bool> isTorchOn;
};

// The live camera with its controls; its one outcome goes to `report`.
View liveScanner(const std::shared_ptr<QRScannerCamera>& camera, const ScanState& state,
                 std::function<void(const CodeScanOutcome&)> report) {
  // Captures copies, because it runs after this function has returned and its reference parameters
  // are gone.
  auto completion = [state, report](const platform::codes::ScanOutcome& outcome) {
    if (const auto* error = std::get_if<platform::codes::ScanError>(&outcome)) {
      CodeScanError scanned{kindOf(error->kind), error->localizedDescription};
      state.isShowingScanner.set(false);
      state.errorMessage.set(error->localizedDescription);
      state.scanError.set(scanned);
      // Returns only after the state is written, because body needs scanError to hold this kind to
      // choose the access screen.
      if (scanned.kind == CodeScanError::Kind::permissionDenied) return;
      if (report) report(scanned);
    } else {
      state.isShowingScanner.set(false);
      state.errorMessage.set(std::nullopt);
      state.scanError.set(std::nullopt);
      // The state is already settled here, so the caller's callback runs with the scanner marked
      // as hidden and no old error left.
      if (report) report(CodeScanResult{std::get<platform::codes::ScanResult>(outcome).string});
    }
  };
  // Later children of a ZStack are drawn on top, so the controls must follow the scanner in this
  // list.
  return ZStack({platform::codes::CodeScannerView{scannerSettings(*camera, state.isTorchOn.get()),
                                                  completion}
                     .view()
                     .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                     .clipShape(RoundedRectangle(12, true)),
                 cameraControls(camera, state.isTorchOn)
                     .foreground(Color::white())
                     .frame(Frame{.maxWidth = infinity})
                     .padding(16)},
                Alignment::bottom)
      .padding(Edge::vertical, 10);
}

// In the camera's place when the user refused it access.
View cameraAccessRequired() {
  return VStack({SystemImage("camera.fill").font(Font::system(30)),
                 Text("Camera Access Required").font(Font::headline()),
                 Text("To scan QR codes, you need to grant camera access to Murvi.")
                     .font(Font::subheadline())
                     .multilineTextAlignment(TextAlignment::center)
                     .foreground(Color::secondary())
                     .padding(Edge::horizontal),
                 ActionButton{.title = "Open Settings",
                              .backgroundColor = Color::red(),
                              .iconName = "gearshape.fill",
                              .action = [] { openAppSettings(); }}
                     .view()
                     .padding(Edge::horizontal, 24)
                     .identifier("openSettings")},
                HorizontalAlignment::center, 16)
      .frame(Frame{.maxWidth = infinity})
      .padding(Edge::vertical, 30);
}

}  // namespace

View LabeledCodeScannerView::body(Context& ctx) const {
  // The camera is made once for the view's lifetime; the box is the state, filled on first use.
  auto box = ctx.state<std::shared_ptr<std::shared_ptr<QRScannerCamera>>>(
                    "camera", std::make_shared<std::shared_ptr<QRScannerCamera>>())
                 .get();
  // The default argument above is evaluated on every pass. An empty box costs little there, while
  // a camera would be looked up and have its zoom reset each time.
  if (!*box) *box = std::make_shared<QRScannerCamera>();
  std::shared_ptr<QRScannerCamera> camera = *box;
  ctx.observe(*camera);

  const ScanState state{
      .isShowingScanner = ctx.state<bool>("isShowingScanner", true),
      .errorMessage = ctx.state<std::optional<std::string>>("errorMessage", std::nullopt),
      .scanError = ctx.state<std::optional<CodeScanError>>("scanError", std::nullopt),
      .isTorchOn = ctx.state<bool>("isTorchOn", false)};

  std::vector<View> column{
      Text(heading).font(Font::title2()).fontWeight(Weight::bold),
      Text(subtitle).font(Font::subheadline()).foreground(Color::gray()).padding(Edge::bottom),
  };
  // The order of the branches matters: the last two dereference scanError, so the empty case has
  // to be ruled out first. Hidden without an error is the state after a successful scan.
  if (state.isShowingScanner.get()) {
    column.push_back(liveScanner(camera, state, onScanResult));
  } else if (!state.scanError.get()) {
    column.push_back(
        Text("Scanner Paused or Not Available").foreground(Color::secondary()).padding());
  } else if (state.scanError.get()->kind == CodeScanError::Kind::permissionDenied) {
    column.push_back(cameraAccessRequired());
  } else {
    column.push_back(Text("Error: " + state.errorMessage.get().value_or("Unknown error"))
                         .foreground(Color::red())
                         .padding()
                         .identifier("scanErrorText"));
  }

  return VStack(column, HorizontalAlignment::leading)
      .padding()
      .onAppear([state] {
        // A finished scan leaves the flag false, so a sheet that appears again has to be reset
        // here to scan once more.
        state.isShowingScanner.set(true);
        state.errorMessage.set(std::nullopt);
        state.scanError.set(std::nullopt);
        state.isTorchOn.set(false);
      })
      .onDisappear([state] {
        // errorMessage can stay, because body reads it only while scanError is set, and the next
        // appearance clears it.
        state.isShowingScanner.set(false);
        state.scanError.set(std::nullopt);
        state.isTorchOn.set(false);
      });
}

}  // namespace murvi
