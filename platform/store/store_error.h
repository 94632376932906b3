/*
 * An exception type that pairs a code for the program with the text returned by what(), plus
 * factories for two of the codes.
 */
#pragma once
// The store's failures. `what()` is the localized description the store gives.

#include <stdexcept>
#include <string>

namespace platform::store {

class StoreKitError : public std::runtime_error {
 public:
  enum class Code { userCancelled, networkError, systemError, unknown };

  // Not explicit, because the factories below build their result from a braced list.
  StoreKitError(Code code, const std::string& description)
      : std::runtime_error(description), code_(code) {}
  Code code() const { return code_; }

  static StoreKitError userCancelled() {
    return {Code::userCancelled, "The user cancelled the purchase."};
  }
  static StoreKitError networkError() {
    return {Code::networkError, "The store could not be reached. Check the connection."};
  }

 private:
  Code code_;
};

}  // namespace platform::store
