#pragma once
// A purchase the store recorded, and the store's verdict on it. A transaction stays
// unfinished (and is delivered again through the updates) until the app finishes it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/date.h"

namespace platform::store {

struct Transaction {
  std::uint64_t id = 0;
  std::string productID;
  foundation::Date purchaseDate;
  std::optional<foundation::Date> revocationDate;  // refunded or revoked

  bool operator==(const Transaction&) const = default;
};

// A transaction with the result of checking its signature: verified, or unverified with the
// reason.
struct VerificationResult {
  Transaction transaction;
  std::optional<std::string> verificationError;  // absent: verified

  bool isVerified() const { return !verificationError.has_value(); }
  bool operator==(const VerificationResult&) const = default;
};

// What a purchase ended in, when it did not fail outright.
struct PurchaseResult {
  enum class Kind { success, userCancelled, pending };
  Kind kind = Kind::userCancelled;
  std::optional<VerificationResult> verification;  // with `success` only

  bool operator==(const PurchaseResult&) const = default;
};

}  // namespace platform::store
