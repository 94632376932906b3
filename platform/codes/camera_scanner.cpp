/*
 * Runs one scanner presentation at a time and turns delivered codes into outcomes for the
 * presenter. present() stores the settings and completion under a new token; typed codes and
 * images then both pass through accept(), which applies the mode's rules for repeats, and
 * finish(), which posts the outcome to the main run loop. A presentation takes codes until it is
 * dismissed, paused or ended by an error or a single scan. The members carry no lock, so calls
 * must not overlap across threads.
 */
#include "platform/codes/camera_scanner.h"

#include <algorithm>

#include "platform/codes/contained_code_reader.h"
#include "platform/codes/gray_image.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/haptics.h"

namespace platform::codes {
using foundation::Json;

ScanError ScanError::make(Kind kind, const std::string& underlying) {
  switch (kind) {
    case Kind::initError:
      // Only this kind uses `underlying`; the other three have fixed descriptions.
      return {kind, underlying.empty() ? "The camera could not be started." : underlying};
    case Kind::badInput:
      return {kind, "The camera could not be used as an input."};
    case Kind::badOutput:
      return {kind, "The camera cannot read the requested kinds of code."};
    case Kind::permissionDenied:
      return {kind, "Camera access has been denied."};
  }
  return {kind, underlying};
}

Json CodeScannerSettings::json() const {
  Json types = Json::array();
  for (auto t : codeTypes) types.push_back(toString(t));
  // Indexed by the value of ScanMode, so the names must stay in the order of the enum.
  static const char* modes[] = {"once", "oncePerCode", "continuous", "manual"};
  Json j{{"codeTypes", types},
         {"scanMode", modes[static_cast<int>(scanMode)]},
         {"manualSelect", manualSelect},
         {"scanInterval", scanInterval},
         {"showViewfinder", showViewfinder},
         {"requiresPhotoOutput", requiresPhotoOutput},
         {"simulatedData", simulatedData},
         {"shouldVibrateOnSuccess", shouldVibrateOnSuccess},
         {"isTorchOn", isTorchOn},
         {"isPaused", isPaused},
         {"isGalleryPresented", isGalleryPresented}};
  if (videoCaptureDevice) {
    j["videoCaptureDevice"] = {{"deviceType", videoCaptureDevice->info().deviceType},
                               {"position", videoCaptureDevice->info().position},
                               {"videoZoomFactor", videoCaptureDevice->videoZoomFactor()}};
  }
  return j;
}

CameraScanner& CameraScanner::shared() {
  static CameraScanner scanner;
  return scanner;
}

CameraScanner::Token CameraScanner::present(const CodeScannerSettings& settings,
                                            ScanCompletion completion) {
  // A new token makes the previous presenter's token stale, so its late update() or dismiss()
  // cannot touch this presentation.
  token_ = next_++;
  settings_ = settings;
  completion_ = std::move(completion);
  done_ = false;
  seen_.clear();
  last_.reset();
  // The host hears of the scanner before the checks below, so the panel is told even when an error
  // follows.
  notify({{"action", "present"}, {"settings", settings.json()}});

  auto configuration = CameraConfiguration::load();
  // The answer is saved, so the next presentation finds it already decided.
  if (configuration.authorization == CameraAuthorization::notDetermined) {
    configuration.authorization = CameraAuthorization::authorized;
    configuration.save();
  }
  // The first failing check wins, so a presentation reports at most one error here: permission,
  // then camera, then code types.
  if (configuration.authorization != CameraAuthorization::authorized) {
    finish(ScanError::make(ScanError::Kind::permissionDenied));
  } else if (!settings.videoCaptureDevice && !CaptureDevice::defaultVideoDevice()) {
    finish(ScanError::make(ScanError::Kind::badInput));
  } else if (settings.codeTypes.empty()) {
    finish(ScanError::make(ScanError::Kind::badOutput));
  }
  return token_;
}

// Leaves `done_` and the remembered codes as they are: pausing and resuming does not report a
// oncePerCode text again, nor restart a finished scanner.
void CameraScanner::update(Token token, const CodeScannerSettings& settings) {
  if (token != token_ || !settings_) return;
  settings_ = settings;
  notify({{"action", "update"}, {"settings", settings.json()}});
}

void CameraScanner::dismiss(Token token) {
  if (token != token_ || !settings_) return;
  // Empty settings mean that nothing is presented. An outcome already posted holds its own copy of
  // the completion and still arrives.
  settings_.reset();
  completion_ = nullptr;
  notify({{"action", "dismiss"}});
}

bool CameraScanner::isScanning() const {
  return settings_ && !done_ && !settings_->isPaused && settings_->scanMode != ScanMode::manual;
}

bool CameraScanner::deliver(const std::string& text, CodeSymbology type) {
  return accept(ScanResult{text, type, std::nullopt, {}});
}

bool CameraScanner::deliverImage(const foundation::Data& imageFile) {
  // Checked before decoding to spare the work; accept() checks again for every path.
  if (!isScanning()) return false;
  // The photo comes from outside: the decoders read it contained, so that a fault in them
  // misses this frame instead of ending the app.
  auto read = readCodeContained(imageFile, settings_->codeTypes);
  if (!read.code) return false;
  ScanResult result{read.code->text, read.code->symbology, std::nullopt, read.code->corners};
  // The decoder has just read this same file whole, beside.
  if (settings_->requiresPhotoOutput) result.image = decodeImage(imageFile);
  return accept(std::move(result));
}

bool CameraScanner::fail(const ScanError& error) {
  if (!settings_ || done_) return false;
  finish(error);
  return true;
}

bool CameraScanner::accept(ScanResult result) {
  if (!isScanning()) return false;
  const auto& types = settings_->codeTypes;
  if (std::find(types.begin(), types.end(), result.type) == types.end()) return false;
  auto now = foundation::Clock::now();
  switch (settings_->scanMode) {
    case ScanMode::oncePerCode:
      // Compares the text alone, so the same text in another kind of code counts as seen.
      if (std::find(seen_.begin(), seen_.end(), result.string) != seen_.end()) return false;
      seen_.push_back(result.string);
      break;
    case ScanMode::continuous:
      // Only the latest code is remembered. With an interval of 2.0, the same text at 0 s is
      // reported, at 1.5 s refused and at 2.0 s reported again. A refusal does not move the stored
      // time, so a code held in view is reported once per interval, while A, B, A in quick
      // succession gives three reports.
      if (last_ && last_->first == result.string &&
          now.timeIntervalSince(last_->second) < settings_->scanInterval) {
        return false;
      }
      last_ = {result.string, now};
      break;
    default:
      break;
  }
  if (settings_->shouldVibrateOnSuccess) ui::Haptics::play(ui::HapticFeedback::success);
  finish(std::move(result));
  return true;
}

void CameraScanner::finish(ScanOutcome outcome) {
  // The error test comes first, so `settings_` is read only for results, which accept() lets
  // through only while a scanner is presented.
  bool ends = std::holds_alternative<ScanError>(outcome) || settings_->scanMode == ScanMode::once;
  if (ends) done_ = true;
  foundation::RunLoop::main().post([completion = completion_, outcome = std::move(outcome)] {
    if (completion) completion(outcome);
  });
}

void CameraScanner::reset() {
  listener_ = nullptr;
  settings_.reset();
  completion_ = nullptr;
  done_ = false;
  // Zero is never handed out, since tokens start at 1. `next_` keeps counting, so tokens from
  // before the reset stay stale.
  token_ = 0;
}

void CameraScanner::notify(const Json& arguments) const {
  if (listener_) listener_(arguments);
}

}  // namespace platform::codes
