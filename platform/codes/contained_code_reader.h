#pragma once
// Reads the code in an image file that came from outside (an upload, a photo) with the
// third-party decoders contained: the image decoder and the barcode reader run in a child
// process with a bound on its memory and its time, so that a fault in them (an assertion, a
// crash, a decode that never ends, a picture that takes all memory) fails this one read and
// nothing else. The phone's system does the same with the decoders it runs for apps.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/codes/code_reader.h"
#include "platform/codes/code_symbology.h"
#include "platform/foundation/data.h"

namespace platform::codes {

struct DecoderLimits {
  double seconds = 10;                           // of the child's time, counted from its start
  std::size_t memoryBytes = 1024 * 1024 * 1024;  // more than the child had when it started
};

struct ContainedCodeRead {
  enum class Outcome {
    found,       // `code` holds the code
    noCode,      // the image read, and holds no accepted code
    notAnImage,  // the bytes are no image the decoder reads
    failed,      // the decoder crashed, or went past its time or memory
  };
  Outcome outcome = Outcome::failed;
  std::optional<DecodedCode> code;
};

ContainedCodeRead readCodeContained(const foundation::Data& file,
                                    const std::vector<CodeSymbology>& accepted,
                                    const DecoderLimits& limits = {});

}  // namespace platform::codes
