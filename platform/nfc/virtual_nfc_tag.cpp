/*
 * Carries out the NDEF steps for a tag kept in the virtual tag store. Each step loads the stored
 * tag again by its identifier, so changes made to the store meanwhile take effect, and a tag that
 * no longer loads counts as a lost connection. A write checks status, encoding and capacity in
 * that order before it saves anything.
 */
#include "platform/nfc/virtual_nfc_tag.h"

namespace platform::nfc {

std::optional<VirtualTag> VirtualNFCTag::current() const {
  return VirtualTagStore::load(tag_.identifierHex());
}

std::optional<NFCReaderError> VirtualNFCTag::performConnect() {
  if (!current())
    return NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagConnectionLost);
  return std::nullopt;
}

NFCTag::StatusResult VirtualNFCTag::performQueryNDEFStatus() {
  auto tag = current();
  if (!tag)
    return {NFCNDEFStatus::notSupported, 0,
            NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagConnectionLost)};
  // An unsupported tag reports capacity 0 whatever its stored value is.
  return {tag->status, tag->status == NFCNDEFStatus::notSupported ? 0 : tag->capacity,
          std::nullopt};
}

NFCTag::ReadResult VirtualNFCTag::performReadNDEF() {
  auto tag = current();
  if (!tag)
    return {std::nullopt,
            NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagConnectionLost)};
  if (tag->status == NFCNDEFStatus::notSupported) {
    return {std::nullopt, NFCReaderError::make(NFCReaderError::readerErrorUnsupportedFeature)};
  }
  // Tested before decoding, so a tag holding no bytes is told apart from one whose bytes are
  // malformed.
  if (tag->ndef.empty()) {
    return {std::nullopt,
            NFCReaderError::make(NFCReaderError::ndefReaderSessionErrorZeroLengthMessage)};
  }
  auto message = NFCNDEFMessage::fromData(tag->ndef);
  if (!message)
    return {std::nullopt,
            NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagResponseError)};
  return {std::move(message), std::nullopt};
}

std::optional<NFCReaderError> VirtualNFCTag::performWriteNDEF(const NFCNDEFMessage& message) {
  auto tag = current();
  if (!tag) return NFCReaderError::make(NFCReaderError::readerTransceiveErrorTagConnectionLost);
  if (tag->status != NFCNDEFStatus::readWrite) {
    return NFCReaderError::make(NFCReaderError::ndefReaderSessionErrorTagNotWritable);
  }
  Data bytes;
  try {
    bytes = message.data();
  } catch (const std::length_error&) {
    return NFCReaderError::make(NFCReaderError::ndefReaderSessionErrorTagUpdateFailure);
  }
  // Counts the whole encoded message, headers included; one that fills the capacity exactly still
  // fits.
  if (bytes.size() > tag->capacity) {
    return NFCReaderError::make(NFCReaderError::ndefReaderSessionErrorTagSizeTooSmall);
  }
  tag->ndef = std::move(bytes);
  VirtualTagStore::save(*tag);
  // Updates the held copy only once the save has returned.
  tag_ = *tag;
  return std::nullopt;
}

}  // namespace platform::nfc
