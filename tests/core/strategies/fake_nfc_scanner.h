#pragma once
// An NFC reader for tests: records each scan request, and hands a tag (or a reader failure) to
// the callback installed at that moment on the main run loop, as the device's reader does.

#include <string>
#include <vector>

#include "core/strategies/nfc_scanner_util.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace murvi::testing {

class FakeNFCScanner final : public NFCScannerUtil {
 public:
  void scan(const std::string& profileName) override {
    prompts.push_back(alertMessage(profileName));
    profileNames.push_back(profileName);
  }

  // A tag enters the field: read now, delivered once the main run loop runs.
  void hold(std::string id, std::optional<std::string> url = std::nullopt) {
    NFCResult result{std::move(id), std::move(url), platform::foundation::Clock::now()};
    auto callback = onTagScanned;
    platform::foundation::RunLoop::main().post([callback, result] {
      if (callback && *callback) (*callback)(result);
    });
  }

  // The user cancels the reader sheet, or the read times out.
  void cancel(std::string message = "Session invalidated by user") {
    auto callback = onError;
    platform::foundation::RunLoop::main().post([callback, message] {
      if (callback && *callback) (*callback)(message);
    });
  }

  std::vector<std::string> profileNames;
  std::vector<std::string> prompts;
};

}  // namespace murvi::testing
