#pragma once
// The NFC tag reader as the strategies use it: set `onTagScanned`, call `scan`, and the first tag
// read arrives on the main run loop. The reader itself (the tag reader session on the device)
// lives with the app's unlock screens and is installed with `setFactory`; core only holds this
// interface so that each NFC strategy can own one reader.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/strategies/nfc_result.h"

namespace murvi {

class NFCScannerUtil {
 public:
  using TagScanned = std::function<void(const NFCResult&)>;
  using ErrorHandler = std::function<void(const std::string&)>;
  using Factory = std::function<std::unique_ptr<NFCScannerUtil>()>;

  static constexpr std::string_view kAlertPrefix = "Hold your iPhone near an NFC tag to trigger ";
  static constexpr std::string_view kUnavailableMessage =
      "NFC scanning not available on this device";

  virtual ~NFCScannerUtil() = default;

  // Replaced by the caller before every scan; the reader never clears them.
  std::optional<TagScanned> onTagScanned;
  std::optional<ErrorHandler> onError;

  // Begins one read. The first tag read reaches `onTagScanned` on the main run loop and ends
  // the reader session; an unavailable reader, a cancel, a time-out or an unreadable tag reach
  // `onError`. Nothing is thrown.
  virtual void scan(const std::string& profileName) = 0;

  // The reader sheet's prompt for a scan started with `profileName`.
  static std::string alertMessage(std::string_view profileName);

  // A new reader from the installed factory. Without one the device has no reader, which is
  // what every scan then reports.
  static std::unique_ptr<NFCScannerUtil> make();
  static void setFactory(Factory factory);

 protected:
  // Calls the callback when one is installed, as the reader does after a read.
  void deliver(const NFCResult& result) const;
  void fail(const std::string& message) const;
};

}  // namespace murvi
