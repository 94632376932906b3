#pragma once
// The app's side of the store: products by identifier, purchases, finishing transactions, and
// the streams of transaction and storefront updates. As on the phone every call answers later,
// on the main run loop, never inside the call.
//
// The updates reach a running app when the system tells it to look (`checkForUpdates`, which
// the program calls on launch and on every tick of the host): transactions approved, refunded
// or left unfinished since it last looked. A purchase's own transaction is not repeated there.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/product.h"
#include "platform/store/store_error.h"
#include "platform/store/transaction.h"

namespace platform::store {

class Store {
 public:
  static Store& shared();

  using ProductsCompletion =
      std::function<void(std::vector<Product>, std::optional<StoreKitError>)>;
  // The products of `identifiers` that the store sells, in the store's order; unknown
  // identifiers are left out. Fails with a network error while the store is unreachable.
  void products(const std::vector<std::string>& identifiers, ProductsCompletion done);

  using PurchaseCompletion =
      std::function<void(std::optional<PurchaseResult>, std::optional<StoreKitError>)>;
  // Asks the user to confirm on the system's purchase sheet first, when a confirmation is set:
  // a cancelled sheet ends the purchase as cancelled by the user, with nothing bought.
  void purchase(const Product& product, PurchaseCompletion done);

  // How the system asks the user to confirm a purchase: `answered` gets whether they did, on
  // the main run loop. The main program sets the system's sheet (SystemPrompt); without one
  // (tests) the device's store decides the purchase alone.
  using Confirmation = std::function<void(const Product&, std::function<void(bool)> answered)>;
  void setConfirmation(Confirmation confirmation) { confirmation_ = std::move(confirmation); }

  void finish(const Transaction& transaction, std::function<void()> done = {});

  using ListenerId = std::uint64_t;
  ListenerId listenForTransactions(std::function<void(const VerificationResult&)> listener);
  ListenerId listenForStorefronts(std::function<void(const std::string& countryCode)> listener);
  void stopListening(ListenerId id);

  // Delivers, on the run loop, the transactions that changed since the last look.
  void checkForUpdates();
  void storefrontDidChange(const std::string& countryCode);

  // Forgets listeners, the confirmation and what was delivered (tests).
  void reset();

 private:
  // The purchase as the device's store ends it, once the user confirmed.
  void complete(const Product& product, PurchaseCompletion done);

  Confirmation confirmation_;
  std::map<ListenerId, std::function<void(const VerificationResult&)>> transactionListeners_;
  std::map<ListenerId, std::function<void(const std::string&)>> storefrontListeners_;
  ListenerId nextListener_ = 1;
  std::int64_t seenSequence_ = 0;
  std::set<std::int64_t> ownSequences_;  // changes this process made by purchasing
};

}  // namespace platform::store
