/*
 * Checks TipManager without any view: loading products, buying, and handling transactions that
 * arrive later. The manager finishes its work on the main run loop, so a test starts an action,
 * drains the loop and then reads the manager's fields and the TransactionLedger. Reading before
 * the drain shows the state while work is still running, which some tests use on purpose. The
 * store's behaviour is chosen by editing the saved StoreConfiguration.
 */
#include "app/settings/tip_manager.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"

namespace murvi {
namespace {

namespace foundation = platform::foundation;
namespace store = platform::store;
using foundation::RunLoop;

class TipManagerTest : public ::testing::Test {
 protected:
  // The device directory and the frozen clock are declared before the store, so both are in place
  // when it is constructed and remain until it is gone.
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{foundation::Date(757846800)};
  store::Store shop;
  std::unique_ptr<TipManager> tips;

  // The main run loop is shared by the whole process. It is reset before and after each test so
  // that queued work cannot run in another one.
  void SetUp() override {
    RunLoop::main().reset();
    tips = std::make_unique<TipManager>(shop);
  }
  void TearDown() override {
    tips.reset();
    RunLoop::main().reset();
  }
  void configure(const std::function<void(store::StoreConfiguration&)>& edit) {
    auto c = store::StoreConfiguration::load();
    edit(c);
    c.save();
  }
  void load() {
    tips->loadProducts();
    RunLoop::main().runUntilIdle();
  }
  // Buys from the loaded products only, so load() must come first; an id that is not among them
  // buys nothing and just drains the loop.
  void buy(const std::string& id) {
    for (const auto& p : tips->products.get()) {
      if (p.id == id) tips->purchaseTip(p);
    }
    RunLoop::main().runUntilIdle();
  }
  // Needs at least one entry in the ledger, as back() on an empty list is undefined.
  store::LedgerEntry lastTransaction() { return store::TransactionLedger::all().back(); }
};

TEST_F(TipManagerTest, ProductsLoadCheapestFirstAndEachFailureHasItsText) {
  configure([](auto& c) { std::reverse(c.products.begin(), c.products.end()); });
  load();
  ASSERT_EQ(tips->products.get().size(), 3u);
  EXPECT_EQ(tips->products.get()[0].id, "tip_developer_support");
  EXPECT_EQ(tips->products.get()[2].id, "tip_developer_support_10");
  EXPECT_FALSE(tips->productLoadingError.get());
  EXPECT_FALSE(tips->isLoadingProducts.get());

  // A store that answers with no products is an error with its own text, distinct from an
  // unreachable store. The three products loaded before must be gone as well.
  configure([](auto& c) { c.products.clear(); });
  load();
  EXPECT_TRUE(tips->products.get().empty());
  EXPECT_EQ(tips->productLoadingError.get(),
            "Tips are unavailable right now. Please try again later.");

  configure([](auto& c) { c.reachable = false; });
  load();
  EXPECT_TRUE(tips->products.get().empty());
  EXPECT_EQ(tips->productLoadingError.get(),
            "Couldn't load tips. Please check your connection and try again.");
}

TEST_F(TipManagerTest, ALoadWhileOneRunsAndAPurchaseOutOfTurnChangeNothing) {
  load();
  auto product = tips->products.get()[0];
  // The loop is deliberately not drained here, which keeps the load running while the next two
  // calls are made. The assertion makes sure of that, as otherwise they would not be out of turn.
  tips->loadProducts();
  ASSERT_TRUE(tips->isLoadingProducts.get());
  tips->loadProducts();        // ignored: one runs
  tips->purchaseTip(product);  // ignored: loading
  EXPECT_FALSE(tips->loadingTip.get());
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(store::TransactionLedger::all().empty());

  // Nothing is loading now, so this purchase is refused for another reason: the product is not one
  // of the loaded tips.
  tips->purchaseTip(store::Product{"tip_from_elsewhere", "", "", 1, "$1"});
  EXPECT_FALSE(tips->loadingTip.get());
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(store::TransactionLedger::all().empty());
}

TEST_F(TipManagerTest, ATipIsCountedOnceAlthoughTheSameTransactionArrivesTwice) {
  load();
  buy("tip_developer_support");
  EXPECT_EQ(tips->completedTipCount.get(), 1);
  EXPECT_FALSE(tips->loadingTip.get());
  auto entry = lastTransaction();
  EXPECT_TRUE(entry.finished);

  // Hands the manager the transaction it has already counted and finished. The count must stay at
  // 1, so a repeated delivery is not taken for a second tip.
  tips->handleTransaction(entry.verificationResult());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(tips->completedTipCount.get(), 1);
}

TEST_F(TipManagerTest, APendingTipIsCountedWhenItsApprovalArrivesThroughTheUpdates) {
  load();
  configure([](auto& c) { c.purchaseOutcome = "pending"; });
  buy("tip_developer_support_5");
  EXPECT_EQ(tips->purchaseMessage.get(),
            "Your tip is awaiting approval. Thank you for your support!");
  EXPECT_EQ(tips->completedTipCount.get(), 0);

  // The approval changes the ledger, and checkForUpdates() then lets the store pass it on. The
  // manager is not called directly, so this also covers its listening to the store.
  ASSERT_TRUE(store::TransactionLedger::approve(lastTransaction().transaction.id));
  shop.checkForUpdates();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(tips->completedTipCount.get(), 1);
  EXPECT_FALSE(tips->purchaseMessage.get());
  EXPECT_FALSE(tips->purchaseError.get());
  EXPECT_TRUE(lastTransaction().finished);
}

TEST_F(TipManagerTest, EachPurchaseEndingLeavesItsMessage) {
  load();
  struct Case {
    std::string outcome;
    std::optional<std::string> error;
    std::int64_t counted;
  };
  // The count adds up over the cases, so each one is compared with the count before it. Success
  // comes right after the unverified case, so its empty error also shows that an old error is
  // cleared.
  std::int64_t before = 0;
  for (const Case& c : std::vector<Case>{
           {"cancelled", std::nullopt, 0},
           {"failed", "Purchase failed: The store could not be reached. Check the connection.", 0},
           {"unverified",
            "Couldn't verify your tip: The transaction's signature could not be verified.", 0},
           {"success", std::nullopt, 1},
       }) {
    configure([&](auto& cfg) { cfg.purchaseOutcome = c.outcome; });
    buy("tip_developer_support");
    EXPECT_EQ(tips->purchaseError.get(), c.error) << c.outcome;
    EXPECT_FALSE(tips->purchaseMessage.get()) << c.outcome;
    EXPECT_EQ(tips->completedTipCount.get() - before, c.counted) << c.outcome;
    EXPECT_FALSE(tips->loadingTip.get()) << c.outcome;
    before = tips->completedTipCount.get();
  }
  // The unverified one stays unfinished, for the store to deliver again.
  auto all = store::TransactionLedger::all();
  // The cancelled and failed purchases leave no entry. The two that remain are the unverified one
  // at index 0 and the successful one at index 1.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(all[0].finished);
  EXPECT_TRUE(all[0].verificationError);
}

TEST_F(TipManagerTest, OtherProductsAreLeftAloneAndARefundedTipIsFinishedUncounted) {
  // The entry is recorded directly in the ledger, with no purchase through the manager. Finishing
  // it is not the manager's business, as the product is not a tip.
  auto foreign = store::TransactionLedger::record("some_other_product", "purchased");
  tips->handleTransaction(foreign.verificationResult());
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(store::TransactionLedger::entry(foreign.transaction.id)->finished);

  auto refunded = store::TransactionLedger::record("tip_developer_support", "purchased");
  store::TransactionLedger::revoke(refunded.transaction.id);
  // The entry is read again because refunded is a copy made before the revocation. The manager
  // must finish the revoked tip but leave the count at 0.
  tips->handleTransaction(
      store::TransactionLedger::entry(refunded.transaction.id)->verificationResult());
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(store::TransactionLedger::entry(refunded.transaction.id)->finished);
  EXPECT_EQ(tips->completedTipCount.get(), 0);
}

}  // namespace
}  // namespace murvi
