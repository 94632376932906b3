/*
 * Pairs each reader error code with a fixed English description, so that callers raise an error by
 * its code alone and equal codes made here compare equal.
 */
#include "platform/nfc/nfc_reader_error.h"

namespace platform::nfc {

NFCReaderError NFCReaderError::make(Code code) {
  switch (code) {
    case readerErrorUnsupportedFeature:
      return {code, "Feature not supported"};
    case readerTransceiveErrorTagConnectionLost:
      return {code, "Tag connection lost"};
    case readerTransceiveErrorTagResponseError:
      return {code, "Tag response error"};
    case readerTransceiveErrorSessionInvalidated:
      return {code, "Session invalidated"};
    case readerTransceiveErrorTagNotConnected:
      return {code, "Tag is not connected"};
    case readerSessionInvalidationErrorUserCanceled:
      return {code, "Session invalidated by user"};
    case readerSessionInvalidationErrorSessionTimeout:
      return {code, "Session timeout"};
    case readerSessionInvalidationErrorSystemIsBusy:
      return {code, "System resource unavailable"};
    case ndefReaderSessionErrorTagNotWritable:
      return {code, "Tag is not writable"};
    case ndefReaderSessionErrorTagUpdateFailure:
      return {code, "Tag update failure"};
    case ndefReaderSessionErrorTagSizeTooSmall:
      return {code, "Tag capacity is too small"};
    case ndefReaderSessionErrorZeroLengthMessage:
      return {code, "NDEF tag does not contain any NDEF message"};
  }
  // Reached only by a value outside the listed codes, such as an integer cast to Code; the code is
  // kept as given. With no default case in the switch, compilers that check enum switches can
  // point out a newly added code that has no description.
  return {code, "Unknown NFC error"};
}

}  // namespace platform::nfc
