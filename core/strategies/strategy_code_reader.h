#pragma once
// How a code-reading strategy gets its code: an NFC strategy scans with the reader it owns and
// gets the tag's link or identifier; a QR strategy hands its caller a camera sheet and gets the
// scanned text. Also the refusal texts, which differ only by the kind of code.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/model/physical_unblock_item.h"
#include "core/strategies/nfc_scanner_util.h"
#include "core/strategies/strategy_sheet.h"

namespace murvi {

class StrategyCodeReader {
 public:
  using Type = PhysicalUnblockItem::PhysicalUnblockType;
  using CodeHandler = std::function<void(const std::string& code)>;
  using ErrorHandler = std::function<void(const std::string& message)>;

  // The prompt for one read: the NFC reader names `nfcProfileName`; the camera sheet shows
  // `heading` and `subtitle`.
  struct Prompt {
    std::string nfcProfileName;
    std::string heading;
    std::string subtitle;
  };

  // An NFC reader builds its scanner from the installed factory.
  explicit StrategyCodeReader(Type type);

  Type type() const { return type_; }
  // The NFC reader's scanner; none for QR codes, which need no object between reads.
  NFCScannerUtil* nfcScanner() const { return nfcScanner_.get(); }

  // Starts one read and returns the sheet to present, if any. `onCode` gets the code;
  // `onScanError` gets a failed camera scan's description. A failed or cancelled NFC read
  // reaches neither: the reader sheet shows its own text. A newer read on the same NFC reader
  // replaces the pending one.
  std::optional<StrategySheet> read(const Prompt& prompt, CodeHandler onCode,
                                    ErrorHandler onScanError) const;

  // "This NFC tag is not allowed to unblock this profile. ..." and the QR form.
  std::string itemRefusalText() const;
  // "You must scan the original tag to stop focus" and the QR form.
  std::string sameCodeRefusalText() const;

 private:
  Type type_;
  std::unique_ptr<NFCScannerUtil> nfcScanner_;
};

}  // namespace murvi
