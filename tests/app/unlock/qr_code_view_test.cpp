// The profile's QR code sheet: spinner until the code is drawn, then the image and the share
// control; the shared image scans back to the link.
#include "app/unlock/qr_code_view.h"

#include "platform/codes/camera_scanner.h"
#include "platform/foundation/device_directory.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

struct QRCodeViewTest : UnlockFixture {};

TEST_F(QRCodeViewTest, ShowsTheCodeAndOffersItForSharingOnceDrawn) {
  // Eighty wide letters make the name run over several lines, which is where centred alignment
  // matters.
  const std::string longName(80, 'W');
  Runtime runtime(QRCodeView{kProfileLink, longName}.view());
  runtime.environmentObject(ThemeManager::shared());
  Inspector ui(runtime);
  // Drawing finishes while the view settles, so the spinner must be gone by the next line.
  ui.settle();
  EXPECT_FALSE(ui.hasIdentifier("qrProgress"));
  EXPECT_EQ(ui.findIdentifier("qrProfileName").modifier("multilineTextAlignment")["alignment"],
            "center");
  EXPECT_TRUE(ui.hasText("Scan this code without the app running to start/stop this profile"));

  auto image = ui.findIdentifier("qrCodeImage");
  int side = image.props()["bitmap"]["width"];
  EXPECT_EQ(side % 10, 0);  // ten pixels per module
  auto share = ui.findIdentifier("shareQRCode");
  EXPECT_TRUE(ui.hasText("Share QR code"));
  // The share item is the path of an image file, which the view must have written by the time the
  // control appears.
  std::string path = share.findKind("ShareLink").props()["item"];
  auto png = platform::foundation::readFile(path);
  ASSERT_TRUE(png);

  // Scanning the shared image gives the link back.
  platform::codes::CameraConfiguration configuration;
  configuration.authorization = platform::codes::CameraAuthorization::authorized;
  // The camera must be authorized and the configuration saved before present(), or the scanner
  // would report an error instead of accepting the image.
  configuration.save();
  std::optional<std::string> scanned;
  platform::codes::CodeScannerSettings settings;
  settings.codeTypes = {platform::codes::CodeSymbology::qr};
  platform::codes::CameraScanner::shared().present(
      settings, [&](const platform::codes::ScanOutcome& o) {
        // Only a result fills scanned. An error outcome leaves it empty, and the final comparison
        // then fails.
        if (auto* r = std::get_if<platform::codes::ScanResult>(&o)) scanned = r->string;
      });
  EXPECT_TRUE(platform::codes::CameraScanner::shared().deliverImage(
      platform::foundation::Data(png->begin(), png->end())));
  drain();
  EXPECT_EQ(scanned, kProfileLink);
}

TEST_F(QRCodeViewTest, SharingOpensTheShareSheetOnTheCodeImageTitledWithTheProfileName) {
  Runtime runtime(QRCodeView{kProfileLink, "Deep Work"}.view());
  runtime.environmentObject(ThemeManager::shared());
  Inspector ui(runtime);
  ui.settle();
  EXPECT_TRUE(ui.presentations().empty());
  const std::string path = ui.findIdentifier("shareQRCode").findKind("ShareLink").props()["item"];
  // The file is read before the tap, as the reference that both the sheet's data and the exported
  // copy must equal byte for byte.
  const auto png = platform::foundation::readFile(path);
  ASSERT_TRUE(png);

  ui.findIdentifier("shareQRCode").tap();
  auto sheet = ui.presentation("FileExporter").findKind("FileExporterContent");
  // The empty default turns an absent property into a plain mismatch.
  EXPECT_EQ(sheet.props().value("title", ""), "Deep Work");
  EXPECT_EQ(sheet.props().value("mediaType", ""), "image/png");
  EXPECT_EQ(sheet.props().value("filename", ""), "QRCode.png");
  // The sheet carries the image as base64 text, so it has to be decoded before it can be compared
  // with the file's bytes.
  const auto bytes = platform::foundation::base64Decode(sheet.props().value("data", ""));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *png);

  // Saved to Files, the image is the code's.
  sheet.send("export", "QRCode");
  EXPECT_TRUE(ui.presentations().empty());
  EXPECT_EQ(platform::foundation::readFile(platform::foundation::DeviceDirectory::file("Files") /
                                           "QRCode.png"),
            *png);
}

TEST_F(QRCodeViewTest, ACodeThatCannotBeDrawnKeepsTheSpinnerAndOffersNothing) {
  // Far more than a version-40 code holds at correction level M.
  const std::string tooLong = kProfileLink + "?" + std::string(4000, 'x');
  Runtime runtime(QRCodeView{tooLong, "Deep Work"}.view());
  runtime.environmentObject(ThemeManager::shared());
  Inspector ui(runtime);
  ui.settle();
  // The view settles with the spinner still up, so this is its final state and not a passing one.
  // Image and share control depend on a drawn code and must both stay away, or the user could
  // share a file with no code in it.
  EXPECT_TRUE(ui.hasIdentifier("qrProgress"));
  EXPECT_FALSE(ui.hasIdentifier("qrCodeImage"));
  EXPECT_FALSE(ui.hasIdentifier("shareQRCode"));
  EXPECT_FALSE(ui.hasText("Share QR code"));
}

}  // namespace
}  // namespace murvi
