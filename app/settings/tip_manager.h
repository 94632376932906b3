#pragma once
// The tip jar's model: loads the three tip products, buys one, verifies and finishes the
// resulting transactions and counts each completed tip once, so the support screen can thank
// the user. A tip unlocks nothing; nothing here is stored.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/product.h"
#include "platform/store/store.h"
#include "platform/store/transaction.h"
#include "platform/ui/observable.h"

namespace murvi {

class TipManager : public platform::ui::Observable {
 public:
  static const std::vector<std::string>& productIdentifiers();

  platform::ui::Published<std::vector<platform::store::Product>> products{this, {}};
  platform::ui::Published<bool> isLoadingProducts{this, false};
  platform::ui::Published<bool> loadingTip{this, false};
  platform::ui::Published<std::optional<std::string>> productLoadingError{this, std::nullopt};
  platform::ui::Published<std::optional<std::string>> purchaseError{this, std::nullopt};
  platform::ui::Published<std::optional<std::string>> purchaseMessage{this, std::nullopt};
  platform::ui::Published<std::int64_t> completedTipCount{this, 0};

  // Starts listening to the store's transaction updates until the manager is gone.
  explicit TipManager(platform::store::Store& store = platform::store::Store::shared());
  ~TipManager() override;
  TipManager(const TipManager&) = delete;
  TipManager& operator=(const TipManager&) = delete;

  // Each calls `done` once it has finished (later, on the main run loop), also when it
  // returned at once because it was not the time to start.
  void loadProducts(std::function<void()> done = {});
  void purchaseTip(const platform::store::Product& product, std::function<void()> done = {});
  void handleTransaction(const platform::store::VerificationResult& result,
                         std::function<void()> done = {});

 private:
  static bool isTip(const std::string& productID);

  platform::store::Store& store_;
  platform::store::Store::ListenerId transactionListener_ = 0;
  std::set<std::uint64_t> celebratedTransactionIDs_;
  // Tells the store's late answers whether the manager is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace murvi
