#pragma once
// Reads the code of a new physical unlock item for the profile editor: an NFC tag's profile
// link or identifier, or a scanned QR code's or barcode's text. It stores nothing.

#include <functional>
#include <memory>
#include <string>

#include "core/strategies/nfc_scanner_util.h"
#include "platform/ui/ui.h"

namespace murvi {

class PhysicalReader {
 public:
  PhysicalReader() : nfcScanner(NFCScannerUtil::make()) {}

  const std::unique_ptr<NFCScannerUtil> nfcScanner;

  // A tag's code: its profile link when it carries one, else its hardware identifier.
  static void deliverTagValue(const NFCResult& result,
                              const std::function<void(const std::string&)>& completion);

  // A failed or cancelled read calls nothing.
  void readNFCTag(std::function<void(const std::string&)> onSuccess) const;
  // The camera scanner sheet to present.
  platform::ui::View readQRCode(std::function<void(const std::string&)> onSuccess,
                                std::function<void(const std::string&)> onFailure) const;
};

}  // namespace murvi
