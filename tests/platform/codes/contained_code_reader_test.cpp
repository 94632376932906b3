// Images from outside are decoded in a child process with bounds: a fault of the decoders
// (stood in by MURVI_TEST_DECODER_FAULT) fails the one read, and the program goes on.
#include "platform/codes/contained_code_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/codes/gray_image.h"
#include "platform/codes/qr_code_generator.h"

namespace platform::codes {
namespace {

using Outcome = ContainedCodeRead::Outcome;

struct ScopedDecoderFault {
  explicit ScopedDecoderFault(const char* kind) { ::setenv("MURVI_TEST_DECODER_FAULT", kind, 1); }
  ~ScopedDecoderFault() { ::unsetenv("MURVI_TEST_DECODER_FAULT"); }
};

foundation::Data qrPNG(const std::string& text) {
  return encodePNG(generateQRCode(text, QRErrorCorrection::M, 4)->image);
}

TEST(ContainedCodeReader, ReadsTheCodeOfAnImageAndTellsNoCodeFromNoImage) {
  auto read = readCodeContained(qrPNG("murvi://code"), {CodeSymbology::qr});
  ASSERT_EQ(read.outcome, Outcome::found);
  EXPECT_EQ(read.code->text, "murvi://code");
  EXPECT_EQ(read.code->symbology, CodeSymbology::qr);
  EXPECT_EQ(read.code->corners.size(), 4u);

  auto blank = encodePNG(GrayImage{40, 40, std::vector<std::uint8_t>(1600, 255)});
  EXPECT_EQ(readCodeContained(blank, {CodeSymbology::qr}).outcome, Outcome::noCode);
  EXPECT_EQ(readCodeContained(qrPNG("x"), {CodeSymbology::ean13}).outcome, Outcome::noCode);
  EXPECT_EQ(readCodeContained({'j', 'u', 'n', 'k'}, {CodeSymbology::qr}).outcome,
            Outcome::notAnImage);
}

TEST(ContainedCodeReader, ADecoderThatCrashesHangsOrTakesAllMemoryFailsOnlyItsRead) {
  const DecoderLimits limits{1, 256 * 1024 * 1024};
  for (const char* fault : {"abort", "hang", "memory"}) {
    {
      ScopedDecoderFault standIn(fault);
      auto read = readCodeContained(qrPNG("murvi://code"), {CodeSymbology::qr}, limits);
      EXPECT_EQ(read.outcome, Outcome::failed) << fault;
      EXPECT_FALSE(read.code) << fault;
    }
    // This process lives on and reads the next image.
    EXPECT_EQ(readCodeContained(qrPNG("next"), {CodeSymbology::qr}).code.value().text, "next")
        << fault;
  }
}

}  // namespace
}  // namespace platform::codes
