#pragma once
// Writes a profile's link onto an NFC tag: checks the device and the link, opens a tag reader
// session, checks the tag's kind, NDEF state and capacity, and writes a message of exactly one
// URI record. Feedback during the write is the reader sheet's; what is left afterwards is in
// `isScanning` and `errorMessage`, plain fields that no screen observes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nfc/nfc_tag_reader_session.h"
#include "platform/ui/observable.h"

namespace murvi {

class NFCWriter : public platform::ui::Observable {
 public:
  NFCWriter();
  ~NFCWriter() override;

  bool isScanning = false;
  std::optional<std::string> errorMessage;
  std::shared_ptr<platform::nfc::NFCTagReaderSession> tagSession;
  std::optional<std::string> urlToWrite;

  void writeURL(const std::string& url);

  // The session's delegate entry points (public so that tests can act as the session).
  void tagReaderSessionDidDetect(platform::nfc::NFCTagReaderSession& session,
                                 const std::vector<std::shared_ptr<platform::nfc::NFCTag>>& tags);
  void tagReaderSessionDidInvalidate(platform::nfc::NFCTagReaderSession& session,
                                     const platform::nfc::NFCReaderError& error);

 private:
  struct Delegate;
  void write(const std::shared_ptr<platform::nfc::NFCTagReaderSession>& session,
             const std::shared_ptr<platform::nfc::NFCTag>& tag, std::size_t capacity);
  std::shared_ptr<Delegate> delegate_;
};

}  // namespace murvi
