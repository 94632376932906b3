/*
 * Answers product lookups and purchases from the device's store configuration, and delivers
 * transaction changes from its ledger. The configuration is loaded again for each lookup and
 * purchase, so a changed setting applies to the next one. Results are posted to the main run loop,
 * and exceptions from loading or recording reach the completion as a systemError. Purchases and
 * update checks share ownSequences_, which keeps a purchase from being announced twice.
 */
#include "platform/store/store.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"

namespace platform::store {

using foundation::RunLoop;

namespace {
// What the store's server says when a receipt's signature does not check out.
constexpr const char* kUnverifiedReason = "The transaction's signature could not be verified.";
}  // namespace

Store& Store::shared() {
  static Store store;
  return store;
}

// Walks the store's products, not the identifiers: asking for "b", "a", "a" where the store lists
// a, b gives a, b, and an unknown identifier causes no error.
void Store::products(const std::vector<std::string>& identifiers, ProductsCompletion done) {
  std::vector<Product> found;
  std::optional<StoreKitError> error;
  try {
    auto configuration = StoreConfiguration::load();
    if (!configuration.reachable) {
      error = StoreKitError::networkError();
    } else {
      for (const auto& p : configuration.products) {
        if (std::find(identifiers.begin(), identifiers.end(), p.id) != identifiers.end())
          found.push_back(p);
      }
    }
  } catch (const std::exception& e) {
    error = StoreKitError(StoreKitError::Code::systemError, e.what());
  }
  RunLoop::main().post([done = std::move(done), found = std::move(found), error]() mutable {
    done(std::move(found), error);
  });
}

void Store::purchase(const Product& product, PurchaseCompletion done) {
  if (!confirmation_) {
    complete(product, std::move(done));
    return;
  }
  // The product is captured by copy because the answer may come after the caller's reference has
  // gone.
  confirmation_(product, [this, product, done = std::move(done)](bool confirmed) mutable {
    if (confirmed) {
      complete(product, std::move(done));
    } else {
      RunLoop::main().post([done = std::move(done)] {
        done(PurchaseResult{PurchaseResult::Kind::userCancelled, std::nullopt}, std::nullopt);
      });
    }
  });
}

void Store::complete(const Product& product, PurchaseCompletion done) {
  std::optional<PurchaseResult> result;
  std::optional<StoreKitError> error;
  try {
    auto configuration = StoreConfiguration::load();
    const auto& outcome = configuration.purchaseOutcome;
    // Tested before reachability, so this outcome cancels even while the store is unreachable. An
    // outcome not named in this chain ends as a success.
    if (outcome == "cancelled") {
      result = PurchaseResult{PurchaseResult::Kind::userCancelled, std::nullopt};
    } else if (outcome == "failed" || !configuration.reachable) {
      error = StoreKitError::networkError();
    } else if (outcome == "pending") {
      auto entry = TransactionLedger::record(product.id, "pending");
      // Makes checkForUpdates skip this one change; a later change with another sequence number is
      // still delivered.
      ownSequences_.insert(entry.sequence);
      result = PurchaseResult{PurchaseResult::Kind::pending, std::nullopt};
    } else {
      std::optional<std::string> reason;
      if (outcome == "unverified") reason = kUnverifiedReason;
      auto entry = TransactionLedger::record(product.id, "purchased", reason);
      ownSequences_.insert(entry.sequence);
      result = PurchaseResult{PurchaseResult::Kind::success, entry.verificationResult()};
    }
  } catch (const std::exception& e) {
    error = StoreKitError(StoreKitError::Code::systemError, e.what());
  }
  RunLoop::main().post([done = std::move(done), result, error] { done(result, error); });
}

// `done` runs even when the ledger throws, so it does not prove that the transaction was finished.
void Store::finish(const Transaction& transaction, std::function<void()> done) {
  try {
    TransactionLedger::finish(transaction.id);
  } catch (const std::exception&) {
    // Ignored: an unfinished transaction is only delivered again, as the store would.
  }
  RunLoop::main().post([done = std::move(done)] {
    if (done) done();
  });
}

Store::ListenerId Store::listenForTransactions(
    std::function<void(const VerificationResult&)> listener) {
  auto id = nextListener_++;
  transactionListeners_[id] = std::move(listener);
  return id;
}

Store::ListenerId Store::listenForStorefronts(std::function<void(const std::string&)> listener) {
  auto id = nextListener_++;
  storefrontListeners_[id] = std::move(listener);
  return id;
}

// Both kinds of listener draw ids from one counter, so an id is in at most one map and erasing
// from both is harmless.
void Store::stopListening(ListenerId id) {
  transactionListeners_.erase(id);
  storefrontListeners_.erase(id);
}

void Store::checkForUpdates() {
  std::vector<LedgerEntry> changed;
  try {
    changed = TransactionLedger::changedSince(seenSequence_);
  } catch (const std::exception&) {
    return;  // Ignored: the ledger is looked at again on the next check.
  }
  for (const auto& entry : changed) {
    // Moves on before the filters, so skipped entries are not looked at again. With 4 seen and
    // changes 5 (own), 6 (pending) and 7 (purchased, unfinished), only 7 is delivered and 7
    // becomes the last seen.
    seenSequence_ = std::max(seenSequence_, entry.sequence);
    if (ownSequences_.erase(entry.sequence)) continue;
    if (entry.state != "purchased") continue;
    // Finished transactions come back only when something happened to them (a refund).
    if (entry.finished && !entry.transaction.revocationDate) continue;
    auto result = entry.verificationResult();
    RunLoop::main().post([this, result] {
      // Iterates over a copy, as a listener may add or remove listeners while it runs; the lookup
      // then passes over one stopped earlier in the same round.
      auto listeners = transactionListeners_;
      for (auto& [id, listener] : listeners) {
        if (transactionListeners_.count(id)) listener(result);
      }
    });
  }
}

void Store::storefrontDidChange(const std::string& countryCode) {
  RunLoop::main().post([this, countryCode] {
    auto listeners = storefrontListeners_;
    for (auto& [id, listener] : listeners) {
      if (storefrontListeners_.count(id)) listener(countryCode);
    }
  });
}

// nextListener_ is kept, so an id from before the reset cannot stop a listener added after it. The
// next check starts again from sequence 0.
void Store::reset() {
  confirmation_ = nullptr;
  transactionListeners_.clear();
  storefrontListeners_.clear();
  seenSequence_ = 0;
  ownSequences_.clear();
}

}  // namespace platform::store
