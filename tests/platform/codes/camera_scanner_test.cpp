/*
 * Drives the shared camera scanner the way a screen and the host do together. A screen presents
 * settings and a callback, the host delivers typed codes, images or a failure, and the outcome
 * reaches the callback through the main run loop. Each present or dismiss is also told to the host
 * listener as JSON. Camera permission and devices come from a configuration saved in the device
 * directory, so tests save it before they present or look up a device.
 */
#include "platform/codes/camera_scanner.h"

#include <gtest/gtest.h>

#include "platform/codes/qr_code_generator.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/haptics.h"

namespace platform::codes {
namespace {

using foundation::Json;
using foundation::RunLoop;

struct CameraScannerTest : ::testing::Test {
  foundation::ScopedDeviceDirectory device;
  // Repeats of a code are judged by elapsed time, so the clock moves only when a test advances it.
  foundation::ScopedFrozenClock clock{foundation::Date(700000000)};
  CameraScanner& scanner = CameraScanner::shared();
  std::vector<ScanOutcome> outcomes;
  std::vector<Json> hostRequests;

  // Scanner and run loop are shared by the process; both are emptied before and after each test so
  // no queued callback reaches a fixture that is gone.
  void SetUp() override {
    RunLoop::main().reset();
    scanner.reset();
    scanner.setListener([this](const Json& j) { hostRequests.push_back(j); });
  }
  void TearDown() override {
    scanner.reset();
    RunLoop::main().reset();
  }

  // Runs the loop before returning, so a failure found while presenting is already in `outcomes`.
  CameraScanner::Token present(CodeScannerSettings settings) {
    auto token = scanner.present(settings, [this](const ScanOutcome& o) { outcomes.push_back(o); });
    RunLoop::main().runUntilIdle();
    return token;
  }
  static CodeScannerSettings qrAndEan() {
    CodeScannerSettings settings;
    settings.codeTypes = {CodeSymbology::qr, CodeSymbology::ean13};
    return settings;
  }
  // Gives nullopt when the outcome is a result and not an error; `at` throws if there is no
  // outcome at that index.
  std::optional<ScanError::Kind> errorKind(std::size_t i) const {
    if (const auto* e = std::get_if<ScanError>(&outcomes.at(i))) return e->kind;
    return std::nullopt;
  }
};

TEST_F(CameraScannerTest, ReportsWhyTheCameraCannotScan) {
  struct Case {
    const char* what;
    CameraConfiguration configuration;
    std::vector<CodeSymbology> types;
    ScanError::Kind expected;
  };
  CameraConfiguration denied;
  denied.authorization = CameraAuthorization::denied;
  CameraConfiguration restricted;
  restricted.authorization = CameraAuthorization::restricted;
  CameraConfiguration noCamera;
  noCamera.authorization = CameraAuthorization::authorized;
  // Permission is granted here so that the missing device is the reason reported, not the
  // permission.
  noCamera.devices.clear();
  const Case cases[] = {
      {"permission denied", denied, {CodeSymbology::qr}, ScanError::Kind::permissionDenied},
      {"permission restricted", restricted, {CodeSymbology::qr}, ScanError::Kind::permissionDenied},
      {"no camera", noCamera, {CodeSymbology::qr}, ScanError::Kind::badInput},
      {"no kinds of code", CameraConfiguration{}, {}, ScanError::Kind::badOutput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    outcomes.clear();
    // Saved before presenting, because the scanner takes the camera's state from the device
    // directory.
    c.configuration.save();
    CodeScannerSettings settings;
    settings.codeTypes = c.types;
    present(settings);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(errorKind(0), c.expected);
    // After an error the scan is over, so a code that arrives later is refused.
    EXPECT_FALSE(scanner.deliver("late"));
  }
  EXPECT_EQ(ScanError::make(ScanError::Kind::permissionDenied).localizedDescription,
            "Camera access has been denied.");
}

TEST_F(CameraScannerTest, TheFirstPresentationAsksOnceAndIsAllowed) {
  EXPECT_EQ(CameraConfiguration::load().authorization, CameraAuthorization::notDetermined);
  present(qrAndEan());
  EXPECT_TRUE(outcomes.empty());
  // Presenting is what moves the stored state from notDetermined to authorized, with no error
  // reported on the way.
  EXPECT_EQ(CameraConfiguration::load().authorization, CameraAuthorization::authorized);
  EXPECT_TRUE(scanner.isScanning());
}

TEST_F(CameraScannerTest, ATypedCodeEndsAOnceScanAndVibrates) {
  std::vector<ui::HapticFeedback> haptics;
  auto subscription = ui::Haptics::listen([&](ui::HapticFeedback h) { haptics.push_back(h); });
  auto token = present(qrAndEan());
  // A refused kind does not use up the single scan: the same digits as ean13 are accepted next.
  EXPECT_FALSE(scanner.deliver("4006381333931", CodeSymbology::code128));  // not asked for
  EXPECT_TRUE(scanner.deliver("4006381333931", CodeSymbology::ean13));
  // The scan ended when the first code was accepted, even though its callback has not run yet.
  EXPECT_FALSE(scanner.deliver("second"));
  EXPECT_TRUE(outcomes.empty());  // delivered on the run loop
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<ScanResult>(outcomes[0]),
            (ScanResult{"4006381333931", CodeSymbology::ean13, std::nullopt, {}}));
  EXPECT_EQ(haptics, std::vector{ui::HapticFeedback::success});

  scanner.dismiss(token);
  // Two messages in all: the accepted code sends the host nothing, so only the present and the
  // dismiss are there.
  ASSERT_EQ(hostRequests.size(), 2u);
  EXPECT_EQ(hostRequests[0]["action"], "present");
  EXPECT_EQ(hostRequests[0]["settings"]["codeTypes"], (Json{"qr", "ean13"}));
  EXPECT_EQ(hostRequests[1], (Json{{"action", "dismiss"}}));
}

TEST_F(CameraScannerTest, AnUploadedImageIsDecodedWithItsStillAndCorners) {
  present(qrAndEan());
  // A valid all-white image, 40 × 40 = 1600 pixels, as against the junk bytes below that are no
  // image at all; neither ends the scan.
  auto blank = encodePNG(GrayImage{40, 40, std::vector<std::uint8_t>(1600, 255)});
  EXPECT_FALSE(scanner.deliverImage(blank));  // the camera keeps looking
  EXPECT_FALSE(scanner.deliverImage({'j', 'u', 'n', 'k'}));
  auto code = generateQRCode("https://murvi.example/profile/A", QRErrorCorrection::M, 10);
  EXPECT_TRUE(scanner.deliverImage(encodePNG(code->image)));
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(outcomes.size(), 1u);
  const auto& result = std::get<ScanResult>(outcomes[0]);
  EXPECT_EQ(result.string, "https://murvi.example/profile/A");
  EXPECT_EQ(result.type, CodeSymbology::qr);
  EXPECT_EQ(result.image, code->image);
  EXPECT_EQ(result.corners.size(), 4u);
}

TEST_F(CameraScannerTest, PausedAndRepeatingScannersFollowTheirMode) {
  auto settings = qrAndEan();
  settings.isPaused = true;
  auto token = present(settings);
  EXPECT_FALSE(scanner.deliver("a"));
  settings.isPaused = false;
  settings.isTorchOn = true;
  // Updating with the token changes the running scan in place: the pause ends, and the host is
  // told the new settings.
  scanner.update(token, settings);
  EXPECT_EQ(hostRequests.back()["settings"]["isTorchOn"], true);
  EXPECT_TRUE(scanner.deliver("a"));

  settings.scanMode = ScanMode::continuous;
  present(settings);
  // Presenting ran the loop, so the outcome of the earlier "a" is dropped here and the count below
  // starts with the continuous scan.
  outcomes.clear();
  EXPECT_TRUE(scanner.deliver("a"));
  EXPECT_FALSE(scanner.deliver("a"));  // within the two-second interval
  // The interval holds back only a repeat of the same code; a different one passes at once.
  EXPECT_TRUE(scanner.deliver("b"));
  foundation::Clock::advance(2);
  // Exactly two seconds after the last "b" is enough for it to count again.
  EXPECT_TRUE(scanner.deliver("b"));
  EXPECT_TRUE(scanner.fail(ScanError::make(ScanError::Kind::initError, "Camera disconnected")));
  EXPECT_FALSE(scanner.deliver("c"));  // an error ends every mode
  RunLoop::main().runUntilIdle();
  // The four are a, b, b and the error; the refused "a" and "c" leave no outcome.
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(std::get<ScanError>(outcomes[3]).localizedDescription, "Camera disconnected");
}

TEST(CaptureDevice, NeedsTheLockToZoomAndStaysInItsRange) {
  foundation::ScopedDeviceDirectory device;
  CameraConfiguration configuration;
  configuration.devices = {{"builtInUltraWideCamera", "back", 1, 2, false},
                           {"builtInWideAngleCamera", "front", 1, 3, true}};
  configuration.save();
  // Type and position must both match: the wide-angle camera exists, but only at the front.
  EXPECT_EQ(CaptureDevice::defaultDevice("builtInWideAngleCamera", "back"), nullptr);
  auto any = CaptureDevice::defaultVideoDevice();
  ASSERT_TRUE(any);
  // With no type asked for, the first device in the configured list is returned.
  EXPECT_EQ(any->info().deviceType, "builtInUltraWideCamera");
  EXPECT_THROW(any->setVideoZoomFactor(2), std::logic_error);
  ASSERT_TRUE(any->lockForConfiguration());
  any->setVideoZoomFactor(5);
  // The back camera zooms from 1 to 2, so a request for 5 is held to 2 without an error.
  EXPECT_EQ(any->videoZoomFactor(), 2);
  auto front = CaptureDevice::defaultDevice("builtInWideAngleCamera", "front");
  ASSERT_TRUE(front);
  // The front entry differs in its last field, true, and its lock is refused.
  EXPECT_FALSE(front->lockForConfiguration());
}

}  // namespace
}  // namespace platform::codes
