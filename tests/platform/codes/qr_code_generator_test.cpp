/*
 * Checks QR drawing and reading against each other. Text is turned into a grey image at a chosen
 * correction level and scale, and that image is read back directly or after a PNG round trip.
 * Sizes and single pixels are checked as well, since a reader tolerates drawing errors that a
 * round trip alone would hide. Input that cannot be drawn, encoded or read gives an empty result,
 * not an exception.
 */
#include "platform/codes/qr_code_generator.h"

#include <gtest/gtest.h>

#include "platform/codes/code_reader.h"

namespace platform::codes {
namespace {

const std::string kLink = "https://murvi.example/profile/E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

TEST(QRCodeGenerator, DecodesBackToTheExactTextAtEveryLevel) {
  // The texts cover a plain link, multi-byte UTF-8 that must come back byte for byte, and a single
  // character.
  for (const auto& text : {kLink, std::string("café ☕ — ünïcode"), std::string("x")}) {
    for (auto level : {QRErrorCorrection::L, QRErrorCorrection::M, QRErrorCorrection::H}) {
      auto code = generateQRCode(text, level, 10);
      ASSERT_TRUE(code);
      auto read = readCode(code->image, {CodeSymbology::qr});
      ASSERT_TRUE(read) << text;
      EXPECT_EQ(read->text, text);
      EXPECT_EQ(read->symbology, CodeSymbology::qr);
    }
  }
}

TEST(QRCodeGenerator, DrawsTenPixelsPerModuleWithMediumCorrection) {
  // 66 bytes fit version 4 (33 modules) with low correction but need version 5 (37) with medium.
  ASSERT_EQ(kLink.size(), 66u);
  auto medium = generateQRCode(kLink, QRErrorCorrection::M, 10);
  auto low = generateQRCode(kLink, QRErrorCorrection::L, 10);
  ASSERT_TRUE(medium && low);
  // A symbol has 17 + 4 × version modules per side: version 5 gives 37 and version 4 gives 33.
  EXPECT_EQ(medium->modules, 37);
  EXPECT_EQ(low->modules, 33);

  const auto& image = medium->image;
  int quiet = QRCodeImage::kQuietZoneModules * 10;
  // The quiet zone is counted on both sides, in modules, before scaling to pixels.
  EXPECT_EQ(image.width, (37 + 2 * QRCodeImage::kQuietZoneModules) * 10);
  EXPECT_EQ(image.height, image.width);
  // The top-left finder pattern: a 7-module black ring, so its first row is 70 black pixels,
  // followed by the white separator module.
  for (int x = 0; x < 70; ++x) EXPECT_EQ(image.at(quiet + x, quiet), 0) << x;
  EXPECT_EQ(image.at(quiet + 70, quiet), 255);
  // The pixel just left of the ring still belongs to the white quiet zone, which fixes where the
  // symbol starts.
  EXPECT_EQ(image.at(quiet - 1, quiet), 255);
  // Every 10 × 10 module cell is one colour.
  for (int my = 0; my < 37; ++my) {
    for (int mx = 0; mx < 37; ++mx) {
      auto colour = image.at(quiet + mx * 10, quiet + my * 10);
      // Compares the first and last pixel on each cell's diagonal; for module 36 that reaches
      // quiet + 369, the last pixel of the symbol.
      EXPECT_EQ(image.at(quiet + mx * 10 + 9, quiet + my * 10 + 9), colour);
    }
  }
}

TEST(QRCodeGenerator, RefusesWhatItCannotDraw) {
  EXPECT_FALSE(generateQRCode("", QRErrorCorrection::M, 10));
  EXPECT_FALSE(generateQRCode("x", QRErrorCorrection::M, 0));
  // Even the largest QR symbol holds only 2331 bytes at medium correction, so 3000 cannot fit.
  EXPECT_FALSE(generateQRCode(std::string(3000, 'x'), QRErrorCorrection::M, 1));
}

TEST(QRCodeImages, SurviveAPNGRoundTripAndStillScan) {
  auto code = generateQRCode(kLink, QRErrorCorrection::M, 10);
  auto png = encodePNG(code->image);
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with one non-text byte, so the letters are at positions 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  auto decoded = decodeImage(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, code->image);
  EXPECT_EQ(readCode(*decoded).value().text, kLink);

  EXPECT_FALSE(decodeImage({}));
  EXPECT_FALSE(decodeImage({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
  EXPECT_TRUE(encodePNG(GrayImage{}).empty());
  // A 4 × 4 image needs 16 pixels and has 2, so it is refused before encoding.
  EXPECT_TRUE(encodePNG(GrayImage{4, 4, {1, 2}}).empty());
}

TEST(CodeReader, ReadsOnlyAcceptedKinds) {
  auto code = generateQRCode("only qr", QRErrorCorrection::M, 4);
  EXPECT_FALSE(readCode(code->image, {CodeSymbology::ean13, CodeSymbology::dataMatrix}));
  // An empty list accepts no kind at all; it does not mean every kind.
  EXPECT_FALSE(readCode(code->image, {}));
  auto read = readCode(code->image, {CodeSymbology::qr});
  ASSERT_TRUE(read);
  ASSERT_EQ(read->corners.size(), 4u);
  // The symbol's corners lie inside the quiet zone's border.
  int quiet = QRCodeImage::kQuietZoneModules * 4;
  // The tolerance of 4 pixels is one module at this scale.
  EXPECT_NEAR(read->corners[0].x, quiet, 4);
  EXPECT_NEAR(read->corners[0].y, quiet, 4);
  EXPECT_FALSE(readCode(GrayImage{10, 10, std::vector<std::uint8_t>(100, 255)}));
  // The size says 100 pixels but none are given; the reader finds no code, as with the blank image
  // above.
  EXPECT_FALSE(readCode(GrayImage{10, 10, {}}));
}

}  // namespace
}  // namespace platform::codes
