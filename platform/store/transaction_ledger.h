#pragma once
// The store's record of this device's purchases (system/store.sqlite), shared by the app and
// the host: a purchase waiting for approval is "pending", an approved or completed one
// "purchased". Every change raises the row's sequence number, which is how a running app tells
// the transactions it has not yet heard of.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/transaction.h"

namespace platform::store {

struct LedgerEntry {
  Transaction transaction;
  std::string state;  // "pending" or "purchased"
  std::optional<std::string> verificationError;
  bool finished = false;
  std::int64_t sequence = 0;

  VerificationResult verificationResult() const { return {transaction, verificationError}; }
  bool operator==(const LedgerEntry&) const = default;
};

class TransactionLedger {
 public:
  // A new transaction of `productID`, bought now.
  static LedgerEntry record(const std::string& productID, const std::string& state,
                            std::optional<std::string> verificationError = std::nullopt);
  static std::vector<LedgerEntry> all();
  // Changed after `sequence`, in the order of their changes.
  static std::vector<LedgerEntry> changedSince(std::int64_t sequence);
  static std::optional<LedgerEntry> entry(std::uint64_t id);

  // A parent approved a pending purchase; false when `id` is no pending purchase.
  static bool approve(std::uint64_t id);
  // The store refunded a purchase; false when `id` is no purchase.
  static bool revoke(std::uint64_t id);
  static void finish(std::uint64_t id);
};

}  // namespace platform::store
