/*
 * Loads the tips on offer, sells them through the store and counts the completed ones.
 * `purchaseTip` accepts only products from the list that `loadProducts` filled. A purchase's own
 * transaction and those the store delivers separately both go through `handleTransaction`, which
 * finishes a verified tip and counts each transaction id once. Store callbacks check a weak handle
 * to `alive_` before they touch a member, as they can arrive after the manager is gone.
 */
#include "app/settings/tip_manager.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/run_loop.h"

namespace murvi {

using platform::foundation::RunLoop;
using platform::store::Product;
using platform::store::PurchaseResult;
using platform::store::StoreKitError;
using platform::store::VerificationResult;

namespace {
// `done` is optional, and calling an empty function would throw.
void finished(const std::function<void()>& done) {
  if (done) done();
}
}  // namespace

const std::vector<std::string>& TipManager::productIdentifiers() {
  static const std::vector<std::string> ids = {"tip_developer_support", "tip_developer_support_5",
                                               "tip_developer_support_10"};
  return ids;
}

bool TipManager::isTip(const std::string& productID) {
  const auto& ids = productIdentifiers();
  return std::find(ids.begin(), ids.end(), productID) != ids.end();
}

TipManager::TipManager(platform::store::Store& store) : store_(store) {
  std::weak_ptr<bool> alive = alive_;
  // Listening from construction on also catches tips completed outside a running purchase, such as
  // one approved later.
  transactionListener_ =
      store_.listenForTransactions([this, alive](const VerificationResult& result) {
        if (alive.expired()) return;
        handleTransaction(result);
      });
}

TipManager::~TipManager() { store_.stopListening(transactionListener_); }

void TipManager::loadProducts(std::function<void()> done) {
  if (isLoadingProducts) {
    // Posted, so `done` does not run before this call has returned.
    RunLoop::main().post([done] { finished(done); });
    return;
  }
  isLoadingProducts = true;
  productLoadingError = std::nullopt;
  std::weak_ptr<bool> alive = alive_;
  store_.products(productIdentifiers(), [this, alive, done](std::vector<Product> loaded,
                                                            std::optional<StoreKitError> error) {
    // The manager is gone, so no member may be used, but the caller still hears of the end.
    if (alive.expired()) return finished(done);
    if (error) {
      products = {};
      productLoadingError =
          std::string("Couldn't load tips. Please check your connection and try again.");
    } else {
      std::stable_sort(loaded.begin(), loaded.end(),
                       [](const Product& a, const Product& b) { return a.price < b.price; });
      // Read before the move, which leaves `loaded` in an unspecified state.
      bool none = loaded.empty();
      products = std::move(loaded);
      if (none)
        productLoadingError =
            std::string("Tips are unavailable right now. Please try again later.");
    }
    isLoadingProducts = false;
    finished(done);
  });
}

void TipManager::purchaseTip(const Product& product, std::function<void()> done) {
  const auto& list = products.get();
  // Compared by id with the current list, since a reload may have dropped the product after it was
  // shown.
  bool offered =
      std::any_of(list.begin(), list.end(), [&](const Product& p) { return p.id == product.id; });
  if (loadingTip || isLoadingProducts || !offered) {
    RunLoop::main().post([done] { finished(done); });
    return;
  }
  loadingTip = true;
  purchaseError = std::nullopt;
  purchaseMessage = std::nullopt;
  std::weak_ptr<bool> alive = alive_;
  store_.purchase(product, [this, alive, done](std::optional<PurchaseResult> result,
                                               std::optional<StoreKitError> error) {
    if (alive.expired()) return finished(done);
    // Passed on to `handleTransaction` after a success, so `loadingTip` stays true until the store
    // has finished the transaction.
    auto end = [this, alive, done] {
      if (!alive.expired()) loadingTip = false;
      finished(done);
    };
    if (error) {
      // Cancelling shows no message, whether it arrives as an error or as a result kind.
      if (error->code() != StoreKitError::Code::userCancelled) {
        purchaseError = "Purchase failed: " + std::string(error->what());
      }
      return end();
    }
    switch (result->kind) {
      case PurchaseResult::Kind::success:
        if (result->verification) return handleTransaction(*result->verification, end);
        purchaseError = std::string("Couldn't complete your tip. Please try again.");
        break;
      case PurchaseResult::Kind::pending:
        purchaseMessage = std::string("Your tip is awaiting approval. Thank you for your support!");
        break;
      case PurchaseResult::Kind::userCancelled:
        break;
    }
    end();
  });
}

void TipManager::handleTransaction(const VerificationResult& result, std::function<void()> done) {
  const auto& transaction = result.transaction;
  if (!result.isVerified()) {
    // Never finished and never counted: the store delivers it again once it verifies.
    if (isTip(transaction.productID)) {
      purchaseError = "Couldn't verify your tip: " + *result.verificationError;
    }
    RunLoop::main().post([done] { finished(done); });
    return;
  }
  if (!isTip(transaction.productID)) {
    RunLoop::main().post([done] { finished(done); });
    return;
  }
  if (transaction.revocationDate) {
    // A revoked tip is finished so that the store stops delivering it, but it is not celebrated.
    store_.finish(transaction, done);
    return;
  }
  purchaseError = std::nullopt;
  purchaseMessage = std::nullopt;
  // Counted before finishing suspends, so the purchase and the updates cannot both count it.
  bool inserted = celebratedTransactionIDs_.insert(transaction.id).second;
  std::weak_ptr<bool> alive = alive_;
  // If id 7 arrives from both the purchase and the listener, both calls finish it, but only the
  // first insertion succeeded, so the count rises by one whichever callback comes first.
  store_.finish(transaction, [this, alive, inserted, done] {
    if (!alive.expired() && inserted) completedTipCount = completedTipCount.get() + 1;
    finished(done);
  });
}

}  // namespace murvi
