/*
 * Runs the Store against a temporary device directory, a frozen clock and the main RunLoop. A
 * purchase answers through the loop and not inside the call, so a test makes its request, drains
 * the loop with runUntilIdle() and only then looks at the result. How a purchase ends is set by
 * purchaseOutcome in StoreConfiguration. Purchases are recorded in TransactionLedger, and
 * checkForUpdates() passes the listener those it has yet to hear about.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"

namespace platform::store {
namespace {

using foundation::RunLoop;

class StoreTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the directory and the clock are
  // in place before the store is built and outlive it.
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock{foundation::Date(757846800)};
  Store store;
  std::vector<VerificationResult> delivered;

  void SetUp() override {
    // The main run loop is shared by the tests in this process. It is reset before and after each
    // one, because work left in it may hold references to a fixture or to locals that no longer
    // exist.
    RunLoop::main().reset();
    store.listenForTransactions([this](const VerificationResult& r) { delivered.push_back(r); });
  }
  void TearDown() override { RunLoop::main().reset(); }

  // Loads and saves the whole configuration so that its other settings stay as they were. The
  // store already exists when this runs, so the tests rely on it picking up the saved outcome for
  // later purchases.
  void setOutcome(const std::string& outcome) {
    auto c = StoreConfiguration::load();
    c.purchaseOutcome = outcome;
    c.save();
  }
  // Carries one purchase through to its answer. The result is nullopt when the purchase failed,
  // and the error goes to *error if the caller passed a pointer. The callback writes to locals by
  // reference, so the loop has to be drained before this returns.
  std::optional<PurchaseResult> buy(const std::string& id,
                                    std::optional<StoreKitError>* error = nullptr) {
    std::optional<PurchaseResult> result;
    bool answered = false;
    store.purchase(Product{id, id, "", 1, "$1"}, [&](auto r, auto e) {
      result = r;
      if (error) *error = e;
      answered = true;
    });
    EXPECT_FALSE(answered) << "a purchase answers later, not inside the call";
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    return result;
  }
};

TEST_F(StoreTest, ANewDeviceSellsTheThreeTipsAndAnUnknownIdentifierIsLeftOut) {
  std::vector<Product> found;
  store.products({"tip_developer_support_10", "tip_developer_support", "no_such_tip"},
                 [&](std::vector<Product> p, std::optional<StoreKitError> e) {
                   EXPECT_FALSE(e);
                   found = std::move(p);
                 });
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(found.size(), 2u);
  // The request named the _10 tip first, yet it comes back second: the result does not follow the
  // order of the request.
  EXPECT_EQ(found[0].id, "tip_developer_support");
  EXPECT_EQ(found[1].id, "tip_developer_support_10");
  EXPECT_TRUE(foundation::readFile(foundation::DeviceDirectory::file("store.json")));
}

TEST_F(StoreTest, AnUnreachableStoreFailsToLoadAndADamagedFileIsReportedNotReplaced) {
  auto c = StoreConfiguration::load();
  c.reachable = false;
  c.save();
  std::optional<StoreKitError> error;
  store.products({"tip_developer_support"}, [&](auto, auto e) { error = e; });
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), StoreKitError::Code::networkError);

  // This is valid JSON, but a number stands where the outcome's text belongs, so it is the
  // decoding into a configuration that has to fail and be reported.
  foundation::writeFileAtomically(foundation::DeviceDirectory::file("store.json"),
                                  R"({"purchaseOutcome": 7})");
  // Without this reset, the network error from the first half would satisfy the check below.
  error.reset();
  store.products({"tip_developer_support"}, [&](auto, auto e) { error = e; });
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(*foundation::readFile(foundation::DeviceDirectory::file("store.json")),
            R"({"purchaseOutcome": 7})");
}

TEST_F(StoreTest, EachPurchaseOutcomeOfTheDeviceEndsThePurchaseAsTheStoreWould) {
  struct Case {
    std::string outcome;
    std::optional<PurchaseResult::Kind> kind;  // absent: fails with an error
    bool verified;
  };
  for (const Case& c : std::vector<Case>{{"success", PurchaseResult::Kind::success, true},
                                         {"unverified", PurchaseResult::Kind::success, false},
                                         {"pending", PurchaseResult::Kind::pending, false},
                                         {"cancelled", PurchaseResult::Kind::userCancelled, false},
                                         {"failed", std::nullopt, false}}) {
    setOutcome(c.outcome);
    std::optional<StoreKitError> error;
    auto result = buy("tip_developer_support", &error);
    // A failed purchase has an error and no result, so the loop moves on before anything
    // dereferences the empty result.
    if (!c.kind) {
      EXPECT_FALSE(result) << c.outcome;
      EXPECT_TRUE(error) << c.outcome;
      continue;
    }
    ASSERT_TRUE(result) << c.outcome;
    EXPECT_EQ(result->kind, *c.kind) << c.outcome;
    if (result->kind == PurchaseResult::Kind::success) {
      ASSERT_TRUE(result->verification);
      // "unverified" also ends as success and carries a transaction, so the kind alone does not
      // tell a caller that the purchase was verified.
      EXPECT_EQ(result->verification->isVerified(), c.verified) << c.outcome;
      EXPECT_EQ(result->verification->transaction.productID, "tip_developer_support");
    }
  }
}

TEST_F(StoreTest,
       APurchaseCancelledOnTheSystemsSheetBuysNothingAndAConfirmedOneEndsAsTheStoreSays) {
  std::vector<std::string> asked;
  bool confirm = false;
  store.setConfirmation([&](const Product& product, std::function<void(bool)> answered) {
    asked.push_back(product.id);
    // The answer is posted so that it comes after the call, as a person's would. confirm is copied
    // when the sheet is asked for, so changing the variable later affects only later purchases.
    RunLoop::main().post([answered, confirm] { answered(confirm); });
  });
  // With "pending" configured, a userCancelled result can only come from the refused sheet and not
  // from the store's own outcome.
  setOutcome("pending");
  auto cancelled = buy("tip_developer_support");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->kind, PurchaseResult::Kind::userCancelled);
  EXPECT_TRUE(TransactionLedger::all().empty());

  confirm = true;
  auto confirmed = buy("tip_developer_support_5");
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->kind, PurchaseResult::Kind::pending);
  // A pending purchase is already recorded, whereas the refused one left no entry.
  ASSERT_EQ(TransactionLedger::all().size(), 1u);
  EXPECT_EQ(asked, (std::vector<std::string>{"tip_developer_support", "tip_developer_support_5"}));
}

TEST_F(StoreTest, AnApprovedPurchaseReachesTheUpdatesOnceAndItsOwnPurchaseIsNotRepeated) {
  buy("tip_developer_support");  // completed in the call: not an update
  setOutcome("pending");
  buy("tip_developer_support_5");
  store.checkForUpdates();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(delivered.empty());

  // The last entry is the purchase made last; the completed one from the start of the test comes
  // before it.
  auto pending = TransactionLedger::all().back();
  ASSERT_EQ(pending.state, "pending");
  EXPECT_TRUE(TransactionLedger::approve(pending.transaction.id));
  EXPECT_FALSE(TransactionLedger::approve(pending.transaction.id))
      << "only a pending purchase is approved";
  store.checkForUpdates();
  // A second check before the loop has run: the approval may already be queued from the first, and
  // must still be delivered only once.
  store.checkForUpdates();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].transaction.productID, "tip_developer_support_5");
  EXPECT_TRUE(delivered[0].isVerified());
}

TEST_F(StoreTest, ANewLaunchHearsOfUnfinishedPurchasesAndOfRefundsButNotOfFinishedOnes) {
  // Written straight to the ledger and not bought through this store, so the store meets these
  // entries as a new launch would, with no purchase of its own behind them.
  auto finished = TransactionLedger::record("tip_developer_support", "purchased");
  TransactionLedger::finish(finished.transaction.id);
  auto unfinished = TransactionLedger::record("tip_developer_support_5", "purchased");
  store.checkForUpdates();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].transaction.id, unfinished.transaction.id);

  EXPECT_TRUE(TransactionLedger::revoke(finished.transaction.id));
  store.checkForUpdates();
  RunLoop::main().runUntilIdle();
  // Two and not three: the refund adds one delivery for the finished purchase, and the unfinished
  // one is not repeated.
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(delivered[1].transaction.revocationDate);
}

TEST_F(StoreTest, StorefrontChangesReachEveryListenerUntilItStops) {
  std::vector<std::string> heard;
  auto id = store.listenForStorefronts([&](const std::string& code) { heard.push_back(code); });
  store.storefrontDidChange("DEU");
  // The loop is drained before the listener is removed, so "DEU" has arrived by then and only
  // "FRA" falls after the stop.
  RunLoop::main().runUntilIdle();
  store.stopListening(id);
  store.storefrontDidChange("FRA");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, std::vector<std::string>{"DEU"});
}

}  // namespace
}  // namespace platform::store
