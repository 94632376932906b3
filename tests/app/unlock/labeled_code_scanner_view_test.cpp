// The camera sheet: zoom levels, torch, the permission screen, errors, and the one outcome it
// hands over.
#include "app/unlock/labeled_code_scanner_view.h"

#include "app/unlock/physical_reader.h"
#include "platform/app/application.h"
#include "platform/codes/qr_code_generator.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::codes::CameraAuthorization;
using platform::codes::CameraConfiguration;
using platform::codes::CameraDeviceInfo;
using platform::codes::CameraScanner;
using platform::codes::CaptureDevice;

// Each row gives a camera's zoom range and what the constructor must derive from it. The rows fit
// one rule: of 1, 2 and 5, keep those inside min to max, and if none fits offer min alone. The
// upper bound is max capped at 5 but never below min. So 1 to 3 gives levels 1 and 2 with range 1
// to 3, and 5.5 to 8 gives the single level 5.5 with range 5.5 to 5.5.
TEST(QRScannerCameraTest, OffersTheZoomLevelsTheCameraReaches) {
  struct Case {
    double min, max;
    std::vector<double> levels;
    double upper;
  };
  const Case cases[] = {
      {1, 10, {1, 2, 5}, 5}, {1, 3, {1, 2}, 3},    {1, 1.5, {1}, 1.5},
      {2.5, 10, {5}, 5},     {5.5, 8, {5.5}, 5.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    auto device = std::make_shared<CaptureDevice>(
        CameraDeviceInfo{"builtInWideAngleCamera", "back", c.min, c.max, false});
    QRScannerCamera camera(device);
    EXPECT_EQ(camera.zoomFactors, c.levels);
    EXPECT_EQ(camera.zoomRange, (std::pair<double, double>{c.min, c.upper}));
    // The first level is applied to the device as well as to the published factor. In the 2.5 to
    // 10 row both start at 5, not at the 2.5 the camera itself begins with.
    EXPECT_EQ(camera.zoomFactor.get(), c.levels.front());
    EXPECT_EQ(device->videoZoomFactor(), c.levels.front());
  }
  // Without a device the list still holds one level, so code that takes the front level keeps
  // working, and cycling wraps from 1 back to 1 with no device to set.
  QRScannerCamera none(nullptr);
  EXPECT_EQ(none.zoomFactors, std::vector<double>{1});
  none.cycleZoom();
  EXPECT_EQ(none.zoomFactor.get(), 1);
}

TEST(QRScannerCameraTest, CyclesAndKeepsItsLevelWhenTheCameraIsHeldElsewhere) {
  auto device = std::make_shared<CaptureDevice>(
      CameraDeviceInfo{"builtInWideAngleCamera", "back", 1, 3, false});
  QRScannerCamera camera(device);
  // A range of 1 to 3 offers levels 1 and 2, so the first cycle moves to 2 and the second wraps to
  // 1.
  camera.cycleZoom();
  EXPECT_EQ(camera.zoomFactor.get(), 2);
  camera.cycleZoom();
  EXPECT_EQ(camera.zoomFactor.get(), 1);
  // A factor between levels has no successor in the list, so the next cycle falls back to the
  // first level instead of going on to 2.
  camera.zoomFactor = 1.5;  // matches no level
  camera.cycleZoom();
  EXPECT_EQ(camera.zoomFactor.get(), 1);

  // The last field is true here, which makes the device refuse the change. Levels 2 and 5 are in
  // range, yet neither the published factor nor the device may move, so the label cannot run ahead
  // of the camera.
  auto locked = std::make_shared<CaptureDevice>(
      CameraDeviceInfo{"builtInWideAngleCamera", "back", 1, 10, true});
  QRScannerCamera held(locked);
  held.cycleZoom();
  EXPECT_EQ(held.zoomFactor.get(), 1);
  EXPECT_EQ(locked->videoZoomFactor(), 1);
}

// The sheet's two callbacks append to outcomes and opened through the captured fixture pointer.
// Both vectors are declared before runtime and ui, so they are destroyed after them and stay valid
// for as long as the view can call back.
struct ScannerSheetTest : UnlockFixture {
  std::vector<CodeScanOutcome> outcomes;
  std::vector<std::string> opened;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  // Runs a fresh sheet and settles it, so a test sees the state after the first round of scanner
  // callbacks. A test may call it twice; outcomes is not cleared in between, so entries from the
  // first sheet remain.
  void show(CameraConfiguration configuration = authorized()) {
    // Saved before the sheet runs, because authorization and devices take effect when the scanner
    // is presented.
    configuration.save();
    LabeledCodeScannerView sheet{"Scan to start", "Point your camera at the code.", std::nullopt,
                                 [this](const CodeScanOutcome& o) { outcomes.push_back(o); }};
    runtime = run(sheet.view().environment(
        env::openURL, OpenURLAction([this](const std::string& u) { opened.push_back(u); })));
    ui = std::make_unique<Inspector>(*runtime);
    ui->settle();
  }
  // Changes the authorization only and keeps the default devices. Tests that need a refusal or no
  // camera start from this and alter one field.
  static CameraConfiguration authorized() {
    CameraConfiguration c;
    c.authorization = CameraAuthorization::authorized;
    return c;
  }
};

TEST_F(ScannerSheetTest, PresentsTheCameraWithTheSheetsSettings) {
  show();
  auto scanner = ui->findKind("CodeScanner");
  // The code types are compared as an ordered array, so moving an entry in the sheet's list fails
  // here just as dropping one does.
  EXPECT_EQ(scanner.props()["codeTypes"],
            (Json{"aztec", "code128", "code39", "code39Mod43", "code93", "ean8", "ean13",
                  "interleaved2of5", "itf14", "pdf417", "upce", "qr", "dataMatrix"}));
  EXPECT_EQ(scanner.props()["scanMode"], "once");
  EXPECT_EQ(scanner.props()["showViewfinder"], true);
  EXPECT_EQ(scanner.props()["simulatedData"], "");
  EXPECT_EQ(scanner.props()["isGalleryPresented"], false);
  EXPECT_EQ(scanner.props()["videoCaptureDevice"]["position"], "back");
  EXPECT_TRUE(CameraScanner::shared().isScanning());
  EXPECT_TRUE(ui->hasText("Scan to start"));

  // The default camera reaches all three levels: the label starts at 1x, and two taps go through
  // 2x to 5x. The accessibility value has to follow the visible text.
  EXPECT_EQ(ui->findIdentifier("cameraZoom").text(), "1x");
  ui->findIdentifier("cameraZoom").tap();
  ui->findIdentifier("cameraZoom").tap();
  EXPECT_EQ(ui->findIdentifier("cameraZoom").text(), "5x");
  EXPECT_EQ(ui->findIdentifier("cameraZoom").modifier("accessibilityValue")["value"], "5x");

  // The label names what a tap will do, not the present state, so it reads "on" while the torch is
  // off and changes after the tap.
  EXPECT_EQ(ui->findIdentifier("cameraTorch").modifier("accessibilityLabel")["label"],
            "Turn flashlight on");
  ui->findIdentifier("cameraTorch").tap();
  ui->settle();
  EXPECT_EQ(ui->findIdentifier("cameraTorch").modifier("accessibilityLabel")["label"],
            "Turn flashlight off");
  // Checks the settings held by the shared scanner, not just the view: the toggle has to reach the
  // scanner that is already presented.
  EXPECT_EQ(CameraScanner::shared().presentedSettings()->isTorchOn, true);
}

TEST_F(ScannerSheetTest, ACodeIsHandedOverOnceAndThenTheScannerRests) {
  show();
  // deliver reports whether a scan took the code. It is true here, and false for the second code
  // below, because the scanner rests after one result and the caller must not get another.
  EXPECT_TRUE(
      CameraScanner::shared().deliver("4006381333931", platform::codes::CodeSymbology::ean13));
  ui->settle();
  // Asserted rather than expected, since the next line indexes the first outcome and would read
  // past an empty vector.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<CodeScanResult>(outcomes[0]).string, "4006381333931");
  EXPECT_TRUE(ui->hasText("Scanner Paused or Not Available"));
  EXPECT_FALSE(CameraScanner::shared().deliver("again"));
}

TEST_F(ScannerSheetTest, APermissionRefusalShowsTheAccessScreenAndTellsTheCallerNothing) {
  auto denied = authorized();
  denied.authorization = CameraAuthorization::denied;
  show(denied);
  // A refusal is handled inside the sheet. If it were passed on as an outcome, the caller would
  // treat it like the other scan errors and the user could lose the access screen.
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(ui->hasText("Camera Access Required"));
  EXPECT_TRUE(ui->hasText("To scan QR codes, you need to grant camera access to Murvi."));
  // The application object is shared, so its request list may already hold entries. The count is
  // copied before the tap and the test checks for growth by exactly one.
  const auto before = platform::app::Application::shared().requests().size();
  ui->findText("Open Settings").tap();
  const auto& requests = platform::app::Application::shared().requests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().service, "openExternalURL");
  EXPECT_EQ(requests.back().arguments["url"], "app-settings:");
  EXPECT_TRUE(opened.empty()) << "the link goes to the application, not to the view's opener";
}

TEST_F(ScannerSheetTest, OtherErrorsShowInRedAndReachTheCaller) {
  auto noCamera = authorized();
  noCamera.devices.clear();
  show(noCamera);
  // With no devices the failure arrives during show() itself, so the outcome is already there
  // without any scan being attempted.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<CodeScanError>(outcomes[0]).kind, CodeScanError::Kind::badInput);
  EXPECT_EQ(ui->findIdentifier("scanErrorText").text(),
            "Error: The camera could not be used as an input.");
  EXPECT_FALSE(ui->hasIdentifier("cameraZoom"));

  // Saves the default configuration over the one without devices, so this sheet has a camera and
  // the error must come from the explicit fail() call.
  show();
  CameraScanner::shared().fail({platform::codes::ScanError::Kind::initError, ""});
  ui->settle();
  // The sheet puts "Error: " in front of the scanner's own message, so an empty message leaves
  // just the prefix and its trailing space.
  EXPECT_EQ(ui->findIdentifier("scanErrorText").text(), "Error: ");
}

// PhysicalReader builds its own scanner sheet, so this test runs that view directly instead of
// calling show(), and has to save the camera configuration itself.
TEST_F(ScannerSheetTest, APhysicalItemIsReadFromAnUploadedImage) {
  CameraConfiguration configuration = authorized();
  configuration.save();
  PhysicalReader reader;
  std::vector<std::string> codes, errors;
  runtime = run(reader.readQRCode([&](const std::string& c) { codes.push_back(c); },
                                  [&](const std::string& e) { errors.push_back(e); }));
  ui = std::make_unique<Inspector>(*runtime);
  ui->settle();
  EXPECT_TRUE(ui->hasText("Scan to set"));
  EXPECT_TRUE(ui->hasText("Point your camera at a QR/Barcode code to set a physical unblock."));
  auto code =
      platform::codes::generateQRCode(" Desk key ", platform::codes::QRErrorCorrection::M, 6);
  EXPECT_TRUE(CameraScanner::shared().deliverImage(platform::codes::encodePNG(code->image)));
  ui->settle();
  // The spaces around the text must survive. A trimmed value would no longer equal what the code
  // contains, and a later comparison with a fresh scan could fail.
  EXPECT_EQ(codes, std::vector<std::string>{" Desk key "});
  EXPECT_TRUE(errors.empty());
}

// deliverTagValue passes on one string per tag: the link when the result has one, otherwise the
// identifier. It is static, so the choice is checked without a reader session.
TEST(PhysicalReaderTest, ATagGivesItsProfileLinkElseItsIdentifier) {
  const std::string link = "https://murvi.example/profile/4F2C9A3B-0000-4000-8000-000000000001";
  const std::pair<NFCResult, std::string> cases[] = {
      {NFCResult{"04A1B2C3", link, {}}, link},
      {NFCResult{"04A1B2C3", std::nullopt, {}}, "04A1B2C3"},
  };
  for (const auto& [result, expected] : cases) {
    std::vector<std::string> delivered;
    PhysicalReader::deliverTagValue(result, [&](const std::string& c) { delivered.push_back(c); });
    EXPECT_EQ(delivered, std::vector<std::string>{expected});
  }
}

}  // namespace
}  // namespace murvi
