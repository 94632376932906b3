/*
 * Runs one code read for a strategy and delivers the text through callbacks, after read itself has
 * returned. For NFC it arms the scanner it owns and returns no sheet; for QR it returns a camera
 * sheet that carries both handlers, so nothing happens until the caller presents it.
 */
#include "core/strategies/strategy_code_reader.h"

#include <utility>

namespace murvi {

StrategyCodeReader::StrategyCodeReader(Type type)
    : type_(type), nfcScanner_(type == Type::nfc ? NFCScannerUtil::make() : nullptr) {}

std::optional<StrategySheet> StrategyCodeReader::read(const Prompt& prompt, CodeHandler onCode,
                                                      ErrorHandler onScanError) const {
  // The scanner exists only for the NFC type, so its presence picks the path.
  if (nfcScanner_) {
    // The error callback stays unset: the reader sheet already tells the user what went wrong.
    nfcScanner_->onTagScanned = [onCode = std::move(onCode)](const NFCResult& result) {
      onCode(result.code());
    };
    // The handler is set before the scan begins because the tag arrives through it later.
    nfcScanner_->scan(prompt.nfcProfileName);
    return std::nullopt;
  }
  return CodeScannerSheet{
      .heading = prompt.heading,
      .subtitle = prompt.subtitle,
      .simulatedData = std::nullopt,
      .onScanResult =
          [onCode = std::move(onCode),
           onScanError = std::move(onScanError)](const CodeScanOutcome& outcome) {
            // An outcome holds either an error or a result, so each report reaches exactly one
            // handler.
            if (const auto* error = std::get_if<CodeScanError>(&outcome)) {
              onScanError(error->localizedDescription);
            } else {
              onCode(std::get<CodeScanResult>(outcome).string);
            }
          },
  };
}

std::string StrategyCodeReader::itemRefusalText() const {
  return type_ == Type::nfc ? "This NFC tag is not allowed to unblock this profile. Physical "
                              "unblock setting is on for this profile"
                            : "This QR code is not allowed to unblock this profile. Physical "
                              "unblock setting is on for this profile";
}

std::string StrategyCodeReader::sameCodeRefusalText() const {
  return type_ == Type::nfc ? "You must scan the original tag to stop focus"
                            : "You must scan the original QR code to stop focus";
}

}  // namespace murvi
