/*
 * Turns either kind of scan into one string for the caller. The NFC path sets callbacks on the
 * scanner it owns and starts it; the camera path returns a view that sorts its outcome into
 * success or failure.
 */
#include "app/unlock/physical_reader.h"

#include "app/unlock/labeled_code_scanner_view.h"

namespace murvi {

void PhysicalReader::deliverTagValue(const NFCResult& result,
                                     const std::function<void(const std::string&)>& completion) {
  if (completion) completion(result.url ? *result.url : result.id);
}

void PhysicalReader::readNFCTag(std::function<void(const std::string&)> onSuccess) const {
  // Both callbacks must be set before scan, which can fail before it returns. They replace those
  // of an earlier read.
  nfcScanner->onTagScanned = [onSuccess](const NFCResult& result) {
    deliverTagValue(result, onSuccess);
  };
  // Ignored: the reader sheet already shows why a read failed.
  nfcScanner->onError = [](const std::string&) {};
  nfcScanner->scan("");
}

platform::ui::View PhysicalReader::readQRCode(
    std::function<void(const std::string&)> onSuccess,
    std::function<void(const std::string&)> onFailure) const {
  return LabeledCodeScannerView{
      .heading = "Scan to set",
      .subtitle = "Point your camera at a QR/Barcode code to set a physical unblock.",
      .simulatedData = std::nullopt,
      .onScanResult =
          [onSuccess, onFailure](const CodeScanOutcome& outcome) {
            // A permission refusal does not arrive here, because the scanner view keeps it to
            // itself; onFailure hears of the other kinds.
            if (const auto* error = std::get_if<CodeScanError>(&outcome)) {
              if (onFailure) onFailure(error->localizedDescription);
            } else if (onSuccess) {
              onSuccess(std::get<CodeScanResult>(outcome).string);
            }
          }}
      .view();
}

}  // namespace murvi
