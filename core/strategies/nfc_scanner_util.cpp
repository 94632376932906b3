/*
 * Creates tag readers through a replaceable factory and gives readers null-tolerant helpers for
 * reporting back. With no factory installed, or one that returns null, make() yields a reader
 * whose scans fail at once.
 */
#include "core/strategies/nfc_scanner_util.h"

#include <mutex>
#include <utility>

namespace murvi {
namespace {

// A device without an NFC reader: every scan reports so, at once, on the caller's thread.
class UnavailableNFCScanner final : public NFCScannerUtil {
 public:
  void scan(const std::string&) override { fail(std::string(kUnavailableMessage)); }
};

std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}

NFCScannerUtil::Factory& installedFactory() {
  static NFCScannerUtil::Factory factory;
  return factory;
}

}  // namespace

std::string NFCScannerUtil::alertMessage(std::string_view profileName) {
  std::string message(kAlertPrefix);
  message += profileName;
  return message;
}

std::unique_ptr<NFCScannerUtil> NFCScannerUtil::make() {
  // Copied under the lock but called after its release, so a factory that itself calls make() or
  // setFactory() does not deadlock.
  Factory factory;
  {
    std::lock_guard lock(factoryMutex());
    factory = installedFactory();
  }
  if (factory) {
    if (auto scanner = factory()) return scanner;
  }
  return std::make_unique<UnavailableNFCScanner>();
}

void NFCScannerUtil::setFactory(Factory factory) {
  std::lock_guard lock(factoryMutex());
  installedFactory() = std::move(factory);
}

void NFCScannerUtil::deliver(const NFCResult& result) const {
  // Two checks: the optional may be unset, or may hold an empty std::function, which throws when
  // called.
  if (onTagScanned && *onTagScanned) (*onTagScanned)(result);
}

void NFCScannerUtil::fail(const std::string& message) const {
  if (onError && *onError) (*onError)(message);
}

}  // namespace murvi
