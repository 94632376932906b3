/*
 * Checks how a purchase sheet is shown, answered and asked about through the static functions of
 * PurchaseSheet and a file in the device's system directory. show() returns an id, answer()
 * settles the sheet now showing, and answerTo() gives nullopt while that id still waits.
 */
#include "platform/store/purchase_sheet.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/store/store_configuration.h"

namespace platform::store {
namespace {

class PurchaseSheetTest : public ::testing::Test {
 protected:
  foundation::ScopedDeviceDirectory device;
  const Product tip{"tip_developer_support", "Small Tip", "A small thank-you.", 0.99, "$0.99"};
};

TEST_F(PurchaseSheetTest, TheSheetWaitsUntilItIsAnsweredOnce) {
  auto id = PurchaseSheet::show(tip);
  EXPECT_EQ(PurchaseSheet::showing(), tip);
  EXPECT_EQ(PurchaseSheet::answerTo(id), std::nullopt);
  EXPECT_TRUE(PurchaseSheet::answer(false));
  EXPECT_EQ(PurchaseSheet::answerTo(id), false);
  EXPECT_EQ(PurchaseSheet::showing(), std::nullopt);
  EXPECT_FALSE(PurchaseSheet::answer(true)) << "an answered sheet keeps its answer";
  EXPECT_EQ(PurchaseSheet::answerTo(id), false);

  auto next = PurchaseSheet::show(tip);
  // The same product gets a new id, so the refusal of the earlier sheet cannot be read as the
  // answer to this one.
  EXPECT_NE(next, id);
  EXPECT_TRUE(PurchaseSheet::answer(true));
  EXPECT_EQ(PurchaseSheet::answerTo(next), true);
}

// A sheet that is gone was never confirmed: whatever took its place, nothing is bought for it.
TEST_F(PurchaseSheetTest, ASheetReplacedOrUnreadableCountsAsCancelled) {
  auto first = PurchaseSheet::show(tip);
  auto second = PurchaseSheet::show(tip);
  // The replaced sheet answers false, not nullopt, so a caller waiting on it is not left waiting
  // forever. The second sheet is still open.
  EXPECT_EQ(PurchaseSheet::answerTo(first), false);
  EXPECT_EQ(PurchaseSheet::answerTo(second), std::nullopt);

  foundation::writeFileAtomically(foundation::DeviceDirectory::system() / PurchaseSheet::kFileName,
                                  "not a sheet");
  EXPECT_EQ(PurchaseSheet::answerTo(second), false);
  EXPECT_EQ(PurchaseSheet::showing(), std::nullopt);
  EXPECT_FALSE(PurchaseSheet::answer(true));
}

TEST_F(PurchaseSheetTest, WithNoOneToAskTheDeviceBuysUnlessItsStoreIsSetToCancel) {
  for (const char* outcome : StoreConfiguration::kOutcomes) {
    auto c = StoreConfiguration::load();
    c.purchaseOutcome = outcome;
    c.save();
    // "cancelled" is the one refusal. An outcome such as "pending" still counts as a confirmed
    // sheet.
    EXPECT_EQ(PurchaseSheet::presetAnswer(), std::string(outcome) != "cancelled") << outcome;
  }
}

}  // namespace
}  // namespace platform::store
