/*
 * Drives the store panel with JSON requests and the same store through the command line. Each test
 * starts with its own device directory, a frozen clock and a fresh panel, whose callback collects
 * storefront codes in `told`. Purchases are recorded straight into the ledger, where the panel and
 * the command line then find them by number. Panel requests go through `act`, which checks the
 * status and returns the reply for closer checks.
 */
#include "device/store_panel.h"

#include <gtest/gtest.h>

#include <sstream>

#include "device/command_line.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/store/transaction_ledger.h"

namespace murvi::device {
namespace {

using platform::foundation::Json;
namespace store = platform::store;

class StorePanelTest : public ::testing::Test {
 protected:
  // Declared first so that it is set up before the clock and panel and removed after them.
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock{platform::foundation::Date(757846800)};
  // Stands before `panel`, whose callback appends to it, so that it outlives the panel.
  std::vector<std::string> told;
  StorePanel panel{[this](const std::string& code) { told.push_back(code); }};

  Json act(const Json& body, int expected = 200) {
    // Starts as success, so a reply that leaves the status alone counts as 200.
    int status = 200;
    Json reply = panel.perform(body, status);
    EXPECT_EQ(status, expected) << body.dump() << " " << reply.dump();
    return reply;
  }
};

TEST_F(StorePanelTest, AParentApprovesAWaitingPurchaseOnceAndARefundNeedsACompletedOne) {
  auto pending = store::TransactionLedger::record("tip_developer_support", "pending");
  // A well-formed request that the purchase's present state rules out gets 409, whereas a badly
  // formed one gets 400. The refusal must also leave the purchase waiting, or the approval below
  // would fail.
  EXPECT_EQ(act({{"action", "refund"}, {"id", pending.transaction.id}}, 409)["error"],
            "No completed purchase to refund under that number.");
  auto state = act({{"action", "approve"}, {"id", pending.transaction.id}});
  EXPECT_EQ(state["transactions"][0]["state"], "purchased");
  EXPECT_EQ(act({{"action", "approve"}, {"id", pending.transaction.id}}, 409)["error"],
            "No purchase waits for approval under that number.");
  state = act({{"action", "refund"}, {"id", pending.transaction.id}});
  EXPECT_TRUE(state["transactions"][0].contains("revocationDate"));
}

TEST_F(StorePanelTest, WronglyTypedRequestsAreRefusedWithTheirReason) {
  struct Case {
    Json body;
    const char* error;
  };
  const Case cases[] = {
      {Json::array(), "Which store action?"},
      {{{"action", 3}}, "Which store action?"},
      {{{"action", "approve"}, {"id", "1"}}, "Which purchase?"},
      {{{"action", "approve"}, {"id", -1}}, "Which purchase?"},
      {{{"action", "outcome"}, {"outcome", "free"}},
       "The next purchase can succeed, be pending, cancelled, failed or unverified."},
      {{{"action", "storefront"}, {"countryCode", "../x"}},
       "A storefront is a three-letter country code, like USA."},
      {{{"action", "steal"}}, "The store does not know \"steal\"."},
  };
  for (const auto& c : cases) EXPECT_EQ(act(c.body, 400)["error"], c.error);
  // The refused storefront must not have reached the callback.
  EXPECT_TRUE(told.empty());
}

TEST_F(StorePanelTest, TheOutcomeAndStorefrontAreKeptAndAStorefrontChangeIsTold) {
  EXPECT_EQ(act({{"action", "outcome"}, {"outcome", "pending"}})["purchaseOutcome"], "pending");
  EXPECT_EQ(act({{"action", "storefront"}, {"countryCode", "DEU"}})["storefront"], "DEU");
  // One entry exactly: setting the outcome tells nothing, and the storefront is told once.
  EXPECT_EQ(told, std::vector<std::string>{"DEU"});
  EXPECT_EQ(act({{"action", "state"}})["purchaseOutcome"], "pending");
}

TEST_F(StorePanelTest, TheCommandLineShowsAndChangesTheStoreWithoutAPhoneRunning) {
  // Joins both streams, so a caller can look for its text without knowing whether the command
  // printed it as a result or as an error.
  auto run = [&](std::vector<std::string> args, int expected) {
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(args, MURVI_BIN_DIR, out, err), expected) << err.str();
    return out.str() + err.str();
  };
  // The first purchase in a new device directory gets number 1, which the "#1" texts below rely
  // on.
  auto pending = store::TransactionLedger::record("tip_developer_support_5", "pending");
  EXPECT_NE(run({"store"}, 0).find("#1 tip_developer_support_5: waiting for approval"),
            std::string::npos);
  EXPECT_NE(run({"store", "approve", std::to_string(pending.transaction.id)}, 0)
                .find("#1 tip_developer_support_5: bought"),
            std::string::npos);
  // A word that is no number is a usage error with exit status 2; an outcome the store itself
  // refuses ends with 1.
  EXPECT_NE(run({"store", "approve", "x1"}, 2).find("x1 is no purchase number."),
            std::string::npos);
  EXPECT_NE(run({"store", "outcome", "nope"}, 1).find("The next purchase can succeed"),
            std::string::npos);
}

}  // namespace
}  // namespace murvi::device
