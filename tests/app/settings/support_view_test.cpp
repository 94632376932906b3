/*
 * Runs the tip screen against a Store whose answers are steered by saved StoreConfiguration values
 * and by entries in the TransactionLedger. The fixture owns the store and the TipManager, while
 * show() mounts the view on them and settles it. Purchases made through the button then come back
 * as messages, haptics and confetti, and the clock is moved by hand to see them end. The confetti
 * drawing is tested apart from the fixture, on a plain GraphicsContext.
 */
#include "app/settings/support_view.h"

#include <gtest/gtest.h>

#include "app/settings/tip_confetti_view.h"
#include "app/settings/tip_manager.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/clock.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"
#include "platform/ui/haptics.h"
#include "platform/ui/inspector.h"
#include "tests/platform/ui/motion_marks.h"
#include "tests/platform/ui/ui_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
namespace foundation = platform::foundation;
namespace store = platform::store;

class SupportViewTest : public UiFixture {
 protected:
  // The TipManager is constructed on this store, so the store is declared first and outlives it.
  store::Store shop;
  std::unique_ptr<TipManager> tips;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  std::vector<HapticFeedback> haptics;
  Subscription hapticsListener;

  void SetUp() override {
    UiFixture::SetUp();
    tips = std::make_unique<TipManager>(shop);
    hapticsListener = Haptics::listen([this](HapticFeedback h) { haptics.push_back(h); });
  }
  // The runtime was given *tips as an environment object, so the inspector and the runtime are
  // released before the manager.
  void TearDown() override {
    ui.reset();
    runtime.reset();
    tips.reset();
    UiFixture::TearDown();
  }
  // Reduce Motion is set before the first settle, because the entrance run by that settle depends
  // on it. Each call builds a new runtime, so a test can mount the screen several times.
  void show(bool reduceMotion = false) {
    runtime = std::make_unique<Runtime>(embed(SupportView{}));
    runtime->environmentObject(*tips);
    runtime->environmentObject(ThemeManager::shared());
    runtime->environment().set(env::reduceMotion, reduceMotion);
    ui = std::make_unique<Inspector>(*runtime);
    ui->settle();
  }
  std::string tipButton() { return ui->findIdentifier("tipButton").findKind("Text").text(); }
  // Moving the clock alone does not update the tree; the settle afterwards runs what has become
  // due.
  void advance(double seconds) {
    foundation::Clock::advance(seconds);
    ui->settle();
  }
  // Loads, changes and saves the configuration, so its other settings are kept. Call it before the
  // purchase it is meant to affect.
  void setOutcome(const std::string& outcome) {
    auto c = store::StoreConfiguration::load();
    c.purchaseOutcome = outcome;
    c.save();
  }
};

TEST_F(SupportViewTest, TheTipJarOffersTheCheapestTipAndNamesTheChosenOnesEmoji) {
  // Mounts the view by hand because show() settles at once, and the title shown before the
  // products load would be missed.
  runtime = std::make_unique<Runtime>(embed(SupportView{}));
  runtime->environmentObject(*tips);
  runtime->environmentObject(ThemeManager::shared());
  ui = std::make_unique<Inspector>(*runtime);
  EXPECT_EQ(tipButton(), "Leave a tip") << "nothing loaded yet";
  ui->settle();
  EXPECT_EQ(tipButton(), "Tip $0.99 \u2764\uFE0F");
  struct Case {
    const char* id;
    const char* title;
  };
  for (const Case& c : {Case{"tip_developer_support_5", "Tip $4.99 \U0001F911"},
                        Case{"tip_developer_support_10", "Tip $9.99 \U0001F631"}}) {
    ui->findIdentifier(std::string("tip.") + c.id).tap();
    EXPECT_EQ(tipButton(), c.title);
  }
}

TEST_F(SupportViewTest, ASelectionTheReloadNoLongerHasFallsBackToTheFirstTip) {
  std::vector<store::Product> products = {{"a", "", "", 1, "$1"}, {"b", "", "", 2, "$2"}};
  // An id still in the list is kept, an unknown one falls back to the first product, and an empty
  // list gives no product even when an id was chosen.
  EXPECT_EQ(SupportView::selectedProduct(products, std::string("b"))->id, "b");
  EXPECT_EQ(SupportView::selectedProduct(products, std::string("gone"))->id, "a");
  EXPECT_FALSE(SupportView::selectedProduct({}, std::string("a")));
  EXPECT_EQ(SupportView::tipButtonTitle(std::nullopt), "Leave a tip");
}

TEST_F(SupportViewTest, ALoadFailureOffersTryAgain) {
  auto c = store::StoreConfiguration::load();
  c.reachable = false;
  c.save();
  show();
  EXPECT_EQ(ui->findIdentifier("tipsError").text(),
            "Couldn't load tips. Please check your connection and try again.");
  EXPECT_TRUE(ui->findIdentifier("tipButton").findKind("Button").isDisabled());
  // The same configuration copy is switched back and saved, so the retry differs from the failed
  // load only in reachability.
  c.reachable = true;
  c.save();
  ui->findIdentifier("tipsRetry").tap();
  ui->settle();
  EXPECT_FALSE(ui->hasIdentifier("tipsError"));
  EXPECT_TRUE(ui->hasIdentifier("tipAmount"));
}

TEST_F(SupportViewTest, ACompletedTipIsCelebratedForFourSecondsThenTheConfettiGoes) {
  show();
  ui->findIdentifier("tipButton").findKind("Button").tap();
  ui->settle();
  EXPECT_EQ(tips->completedTipCount.get(), 1);
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticFeedback::success), 1);
  EXPECT_TRUE(ui->hasText("Thank you so much!"));
  EXPECT_TRUE(ui->hasIdentifier("tipConfetti"));

  // The message ends at 4 seconds and the confetti at 5, so this point must show one without the
  // other.
  advance(4);
  EXPECT_FALSE(ui->hasText("Thank you so much!"));
  EXPECT_TRUE(ui->hasIdentifier("tipConfetti")) << "the confetti outlasts the message by a second";
  advance(1);
  EXPECT_FALSE(ui->hasIdentifier("tipConfetti"));
}

TEST_F(SupportViewTest, ATipCompletedInTheBackgroundIsCelebratedWhenTheWindowIsActiveAgain) {
  show();
  // Set after show(), so the products have already loaded and only the purchase is affected.
  setOutcome("pending");
  ui->findIdentifier("tipButton").findKind("Button").tap();
  ui->settle();
  EXPECT_EQ(ui->findIdentifier("tipPurchaseMessage").text(),
            "Your tip is awaiting approval. Thank you for your support!");

  // The window goes to the background before the approval arrives. The tip must be counted there
  // at once, while the thanks wait until the phase is active again.
  runtime->environment().set(env::scenePhase, ScenePhase::background);
  runtime->invalidate();
  ui->settle();
  store::TransactionLedger::approve(store::TransactionLedger::all().back().transaction.id);
  shop.checkForUpdates();
  ui->settle();
  EXPECT_EQ(tips->completedTipCount.get(), 1);
  EXPECT_FALSE(ui->hasText("Thank you so much!"));

  runtime->environment().set(env::scenePhase, ScenePhase::active);
  runtime->invalidate();
  ui->settle();
  EXPECT_TRUE(ui->hasText("Thank you so much!"));
  EXPECT_FALSE(ui->hasIdentifier("tipPurchaseMessage"));
}

TEST_F(SupportViewTest, TheStampSpringsInUnlessReduceMotionSetsItAtOnce) {
  const Json spring = Animation::spring(0.4, 0.6, 0).json();
  struct Case {
    bool reduceMotion;
    std::map<std::string, Json> moves;
  };
  for (const Case& c :
       {Case{false, {{"scaleEffect", spring}, {"rotationEffect", spring}, {"opacity", spring}}},
        Case{true, {}}}) {
    SCOPED_TRACE(c.reduceMotion);
    show(c.reduceMotion);
    auto stamp = ui->findIdentifier("supportStamp");
    // Both cases must end at the same scale, angle and opacity. Only the animations differ: three
    // springs normally, an empty map with Reduce Motion.
    EXPECT_EQ(stamp.modifier("scaleEffect")["x"], 1);
    EXPECT_EQ(stamp.modifier("rotationEffect")["degrees"], 8);
    EXPECT_EQ(stamp.modifier("opacity")["value"], 1);
    EXPECT_EQ(animationsByModifier(stamp.node()), c.moves);
  }
}

TEST_F(SupportViewTest, WithReduceMotionNoConfettiFalls) {
  show(true);
  ui->findIdentifier("tipButton").findKind("Button").tap();
  ui->settle();
  EXPECT_TRUE(ui->hasText("Thank you so much!"));
  // The thanks still appear with Reduce Motion; it is only the confetti that is left out.
  EXPECT_FALSE(ui->hasIdentifier("tipConfetti"));
}

TEST(TipConfettiViewTest, APieceIsDrawnOnlyWhileFallingAndFadesOverItsLastSixth) {
  TipConfettiView::Piece piece;
  // With a delay of 1 and a duration of 2, the piece falls from second 1 to second 3. That is why
  // 0.5 and 3.5 must draw nothing.
  piece.delay = 1;
  piece.duration = 2;
  foundation::Date start(1000);
  auto draw = [&](double elapsed) {
    GraphicsContext g({100, 200});
    TipConfettiView::drawPieces(g, {100, 200}, {piece}, start, start.addingTimeInterval(elapsed));
    return g.commands();
  };
  EXPECT_TRUE(draw(0.5).empty()) << "not started";
  EXPECT_TRUE(draw(3.5).empty()) << "gone";
  // Turns a progress into elapsed seconds, so 0.9 becomes 1 + 2 * 0.9 = 2.8, and reads the opacity
  // from the first nested command. The fade starts at 5/6 of the fall, which gives (1 - 0.9) /
  // (1/6) = 0.6 there and full opacity at 0.5.
  auto at = [&](double progress) {
    return draw(1 + 2 * progress)[0]["commands"][0]["value"].get<double>();
  };
  EXPECT_DOUBLE_EQ(at(0.5), 1.0);
  EXPECT_NEAR(at(0.9), 0.6, 1e-9);
  // The pieces are random, so many are drawn to make a value outside the limits likely to show up.
  // The limits themselves are allowed.
  for (int i = 0; i < 500; ++i) {
    auto p = TipConfettiView::Piece::random();
    EXPECT_GE(p.duration, 2.5);
    EXPECT_LE(p.duration, 3.6);
    EXPECT_GE(p.spin, -240);
    EXPECT_LE(p.spin, 240);
    EXPECT_LE(p.delay, 1.2);
  }
}

}  // namespace
}  // namespace murvi
