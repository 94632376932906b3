#pragma once
// A stored virtual tag held in the field: every operation reads its file afresh and a write
// replaces the NDEF bytes in it atomically, refusing a read-only tag or one too small.

#include <string>

#include "platform/nfc/nfc_tag.h"
#include "platform/nfc/virtual_tag.h"

namespace platform::nfc {

class VirtualNFCTag : public NFCTag {
 public:
  explicit VirtualNFCTag(VirtualTag tag) : tag_(std::move(tag)) {}

  NFCTagKind kind() const override { return tag_.kind; }
  Data identifier() const override { return tag_.identifier; }

 protected:
  std::optional<NFCReaderError> performConnect() override;
  StatusResult performQueryNDEFStatus() override;
  ReadResult performReadNDEF() override;
  std::optional<NFCReaderError> performWriteNDEF(const NFCNDEFMessage& message) override;

 private:
  // The tag as stored now; none once its file is gone (it left the field).
  std::optional<VirtualTag> current() const;
  VirtualTag tag_;
};

}  // namespace platform::nfc
