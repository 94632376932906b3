#pragma once
// The NFC reader the strategies and the physical-unlock reader use (NFCScannerUtil) on the
// device's tag reader session: one session per scan polling ISO 14443 and ISO 15693, the first
// detected tag's identifier and, for ISO 15693 and MIFARE tags, the one link to the product's
// host among its NDEF records. Results and session ends reach the callbacks on the main run loop.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unlock/product_web_host.h"
#include "core/strategies/nfc_scanner_util.h"
#include "platform/nfc/nfc_ndef_message.h"
#include "platform/nfc/nfc_tag_reader_session.h"

namespace murvi {

class NFCTagScanner final : public NFCScannerUtil {
 public:
  explicit NFCTagScanner(std::string webHost = std::string(kProductWebHost));
  ~NFCTagScanner() override;

  // Makes every new NFCScannerUtil one of these.
  static void install();

  void scan(const std::string& profileName) override;

  // The session of the latest scan; a new scan replaces it without ending it.
  std::shared_ptr<platform::nfc::NFCTagReaderSession> nfcSession;

  // The session's delegate entry points (public so that tests can act as the session).
  void tagReaderSessionDidDetect(platform::nfc::NFCTagReaderSession& session,
                                 const std::vector<std::shared_ptr<platform::nfc::NFCTag>>& tags);
  void tagReaderSessionDidInvalidate(platform::nfc::NFCTagReaderSession& session,
                                     const platform::nfc::NFCReaderError& error);

  // The one https link to `webHost` among the message's URI records; none for zero or several.
  static std::optional<std::string> profileLink(const platform::nfc::NFCNDEFMessage& message,
                                                const std::string& webHost);

 private:
  struct Delegate;
  void deliver(std::shared_ptr<platform::nfc::NFCTagReaderSession> session, std::string id,
               std::optional<std::string> url);
  std::string webHost_;
  std::shared_ptr<Delegate> delegate_;
};

}  // namespace murvi
