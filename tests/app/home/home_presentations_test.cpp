// Each presentation of the home screen opens from its own flag or item and, dismissed, writes
// back only that flag or item.

#include "app/home/home_presentations.h"

#include <gtest/gtest.h>

#include "app/home/alerts_manager.h"
#include "app/settings/tip_manager.h"
#include "app/shell/live_activity_manager.h"
#include "app/shell/navigation_manager.h"
#include "app/shell/rating_manager.h"
#include "app/shell/request_authorizer.h"
#include "app/unlock/nfc_writer.h"
#include "core/model/model_schema.h"
#include "home_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;

// Holds the values the presentations are bound to, so a test can raise one by writing to state,
// intro or a shared manager and afterwards read what the dismissal wrote back.
struct HomePresentationsTest : HomeFixture {
  // Destroyed only after TearDown has dropped the runtime, so the context whose address screen()
  // hands out outlives the screen.
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  std::shared_ptr<HomePresentationState> state = std::make_shared<HomePresentationState>();
  bool intro = false;
  int dismissedErrors = 0;
  // What the presented screens read from the program's environment.
  RequestAuthorizer authorizer;
  NavigationManager navigation;
  NFCWriter nfcWriter;
  RatingManager rating;
  TipManager tips;

  void addEnvironment(Runtime& r) override {
    r.environmentObject(authorizer);
    r.environmentObject(navigation);
    r.environmentObject(nfcWriter);
    r.environmentObject(rating);
    r.environmentObject(tips);
    r.environmentObject(LiveActivityManager::shared());
  }

  View screen() {
    // Both lambdas hold the shared pointer, so the state lives as long as the view does. The
    // setter replaces the whole struct, which is why the test must check that the other fields
    // survive a dismissal.
    auto box = state;
    Binding<HomePresentationState> presentation(
        [box] { return *box; }, [box](const HomePresentationState& s) { *box = s; });
    // A plain pointer into the fixture is enough here, because the runtime that uses it is gone
    // before the fixture is.
    bool* introFlag = &intro;
    HomePresentations presentations{
        presentation,
        Binding<bool>([introFlag] { return *introFlag; },
                      [introFlag](const bool& on) { *introFlag = on; }),
        {},
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [this] { ++dismissedErrors; },
        {Binding<bool>::variable(false), ""},
        // The introduction closes itself once access is granted.
        [] {
          return View("Intro").withBuilder(
              [](Context& ctx) { return Button("Intro", ctx.dismiss()).identifier("introDone"); });
        },
        &container->mainContext()};
    // The presentations are captured by value, since the builder runs after screen() has returned.
    return View("Host").withBuilder(
        [presentations](Context& ctx) { return presentations.apply(Text("Dashboard"), ctx); });
  }
};

// Runs every presentation through the same round: raise it, show the screen, close it, and compare
// the whole state with what should be left. A new presentation needs a row in cases and, if it has
// its own flag or item, a term in the long condition below.
TEST_F(HomePresentationsTest, EachPresentationWritesBackOnlyItsOwnValue) {
  auto work = profile("Work");
  auto& alerts = AlertsManager::shared();
  HomeAlert screenTime;
  screenTime.type = HomeAlert::AlertType::screenTimeAccess();
  screenTime.title = "Screen Time";
  struct Case {
    const char* name;
    std::function<void(HomePresentationState&)> raise;
    std::string kind;
    // The control inside that closes it; none where the presentation is dismissed.
    std::string closedBy{};
  };
  const Case cases[] = {
      {"profile list", [](auto& s) { s.isProfileListPresent = true; }, "Sheet"},
      {"new profile", [](auto& s) { s.showNewProfileView = true; }, "Sheet"},
      {"guided creation", [](auto& s) { s.showGuidedProfileCreationView = true; }, "Sheet"},
      {"start picker", [](auto& s) { s.showStartProfilePicker = true; }, "Sheet"},
      {"support", [](auto& s) { s.showDonationView = true; }, "Sheet"},
      {"settings", [](auto& s) { s.showSettingsView = true; }, "Sheet"},
      {"running session", [](auto& s) { s.showActiveProfileSessionView = true; },
       "FullScreenCover"},
      {"edit", [work](auto& s) { s.profileToEdit = work; }, "Sheet"},
      {"insights", [work](auto& s) { s.profileToShowStats = work; }, "Sheet"},
      {"dashboard insights",
       [work](auto& s) {
         // Presence of this optional is itself the request to open, so it is checked with
         // has_value() after the dismissal.
         s.dashboardInsightsContext =
             DashboardInsightsContext{{}, work, InsightsViewMode::month, {}};
       },
       "Sheet"},
      {"error", [](auto& s) { s.showAlert("Whoops", "Nope"); }, "Alert", "homeAlertOk"},
      {"alert details", [&](auto&) { alerts.selectedAlert = screenTime; }, "Sheet"},
      {"introduction", [this](auto&) { intro = true; }, "FullScreenCover", "introDone"},
  };
  for (const auto& c : cases) {
    // The bindings keep pointing at the same object, so it is overwritten rather than replaced.
    // Without this the "Whoops" text of the error case would still be there in the cases after it.
    SCOPED_TRACE(c.name);
    *state = HomePresentationState{};
    // A value that no presentation owns, set as a marker: a dismissal that cleared more than its
    // own field would lose it.
    state->navigateToProfileId = work->id();
    intro = false;
    alerts.selectedAlert = std::nullopt;
    // Raised before the screen is built, so the presentation is already requested when show
    // settles for the first time.
    c.raise(*state);
    show(screen());
    ASSERT_EQ(ui->presentations().size(), 1u) << ui->dump();
    EXPECT_EQ(ui->presentations()[0].kind(), c.kind);
    if (!c.closedBy.empty()) {
      // An alert and the introduction close only through their own controls.
      ui->findIdentifier(c.closedBy).tap();
    } else {
      ui->presentations()[0].dismiss();
    }
    ui->settle();
    HomePresentationState expected;
    expected.navigateToProfileId = work->id();  // never reset by a dismissal
    // The counter is not reset between cases, so 1 also shows that no earlier case called the
    // error handler.
    if (std::string(c.name) == "error") {
      EXPECT_EQ(dismissedErrors, 1);
      expected.alertTitle = "Whoops";  // the texts stay until the next alert
      expected.alertMessage = "Nope";
    }
    EXPECT_TRUE(ui->presentations().empty());
    EXPECT_EQ(state->isProfileListPresent || state->showNewProfileView ||
                  state->showGuidedProfileCreationView || state->showStartProfilePicker ||
                  state->showDonationView || state->showSettingsView ||
                  state->showActiveProfileSessionView || state->showingAlert ||
                  state->profileToEdit || state->profileToShowStats ||
                  state->dashboardInsightsContext.has_value(),
              false);
    EXPECT_FALSE(intro);
    EXPECT_FALSE(alerts.selectedAlert.get().has_value());
    EXPECT_EQ(state->navigateToProfileId, expected.navigateToProfileId);
    EXPECT_EQ(state->alertTitle, expected.alertTitle);
    EXPECT_EQ(state->alertMessage, expected.alertMessage);
  }
  alerts.selectedAlert = std::nullopt;
}

// Both the strategy sheet and the running session are requested before the screen is first drawn,
// which makes the two compete. The session's cover wins and the sheet's request stays pending.
TEST_F(HomePresentationsTest, TheStrategySheetWaitsForTheRunningSessionScreenToClose) {
  sheets.customStrategyView =
      StrategySheet{CodeScannerSheet{"Scan", "to start", std::nullopt, nullptr}};
  sheets.showCustomStrategyView = true;
  state->showActiveProfileSessionView = true;
  show(screen());
  ASSERT_EQ(ui->presentations().size(), 1u);
  EXPECT_EQ(ui->presentations()[0].kind(), "FullScreenCover")
      << "no home-level sheet over the session";

  // Dismissing the cover clears its flag, and the settle that follows lets the pending sheet open
  // without a new request.
  ui->presentations()[0].dismiss();
  ui->settle();
  ASSERT_EQ(ui->presentations().size(), 1u);
  EXPECT_EQ(ui->presentations()[0].kind(), "Sheet") << "the sheet opens once the cover closes";
  ui->presentations()[0].dismiss();
  ui->settle();
  // Dismissal lowers the flag alone, and the view is kept, so code must read the flag to learn
  // whether the sheet is up.
  EXPECT_FALSE(sheets.showCustomStrategyView.get());
  EXPECT_TRUE(sheets.customStrategyView.get().has_value()) << "its view is left as it was";
  // HomeFixture::TearDown does not clear this field, so the test does it.
  sheets.customStrategyView = std::nullopt;
}

}  // namespace
}  // namespace murvi
