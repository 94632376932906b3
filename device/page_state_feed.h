#pragma once
// The page's state event, read once for every open page, and only when something it shows may
// have changed: the host's own state (the clock's setting rather than its every second), or a
// file of the device. A reading that comes out as the last one is not sent again, so an idle
// phone reads no store and sends its pages nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/json_coding.h"

namespace murvi::device {

class PageStateFeed {
 public:
  // Reads the page's whole state around the host's state.
  using Reader = std::function<platform::foundation::Json(const platform::foundation::Json& host)>;
  explicit PageStateFeed(Reader read) : read_(std::move(read)) {}

  struct Edition {
    std::uint64_t number = 0;  // grows with each reading that differs from the one before
    std::shared_ptr<const std::string> text;
  };
  // The state as of the host's state `host`, read again only when needed.
  Edition current(const platform::foundation::Json& host);

 private:
  Reader read_;
  std::mutex mutex_;
  std::string hostKey_;
  std::string files_;
  std::string comparable_;  // the last reading, less what changes without telling the page
  Edition edition_;
};

}  // namespace murvi::device
