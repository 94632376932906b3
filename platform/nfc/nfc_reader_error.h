#pragma once
// Why a reader session or a tag operation ended: the platform's reader error codes (the same
// numbers, so product code can match on them) with a readable description.

#include <string>

namespace platform::nfc {

struct NFCReaderError {
  enum Code : int {
    readerErrorUnsupportedFeature = 1,
    readerTransceiveErrorTagConnectionLost = 100,
    readerTransceiveErrorTagResponseError = 102,
    readerTransceiveErrorSessionInvalidated = 103,
    readerTransceiveErrorTagNotConnected = 104,
    readerSessionInvalidationErrorUserCanceled = 200,
    readerSessionInvalidationErrorSessionTimeout = 201,
    readerSessionInvalidationErrorSystemIsBusy = 203,
    ndefReaderSessionErrorTagNotWritable = 400,
    ndefReaderSessionErrorTagUpdateFailure = 401,
    ndefReaderSessionErrorTagSizeTooSmall = 402,
    ndefReaderSessionErrorZeroLengthMessage = 403,
  };

  Code code = readerSessionInvalidationErrorUserCanceled;
  std::string localizedDescription;

  // The error with its standard description.
  static NFCReaderError make(Code code);

  bool operator==(const NFCReaderError&) const = default;
};

}  // namespace platform::nfc
