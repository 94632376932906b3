/*
 * Exercises the settings screen together with the process-wide objects it reads and changes: the
 * theme, the strategy manager, the authorization status, the alternate icons and the restriction
 * store. A test first sets up that shared state, then calls show() to mount the view, and then
 * acts on controls found by identifier. Results are checked both in the tree and in the shared
 * objects. Because those objects outlive a test, the fixture puts several of them back at the end.
 */
#include "app/settings/settings_view.h"

#include <gtest/gtest.h>

#include "app/settings/app_icon_option.h"
#include "app/shell/live_activity_manager.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "core/model/model_schema.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/strategy_manager.h"
#include "platform/app/alternate_icons.h"
#include "platform/app/application.h"
#include "platform/app/authorization_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "platform/ui/haptics.h"
#include "platform/ui/inspector.h"
#include "tests/platform/ui/ui_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::app::AlternateIcons;
using platform::app::AuthorizationCenter;
using platform::app::AuthorizationStatus;

class SettingsViewTest : public UiFixture {
 protected:
  // The view is given a pointer to this container's main context. As the first member declared,
  // the container is destroyed after the others.
  std::unique_ptr<platform::data::ModelContainer> container;
  StrategySheetPresenter sheets;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;
  std::vector<HapticFeedback> haptics;
  // The listener's callback appends to haptics, so it is declared after that vector and is
  // destroyed before it.
  Subscription hapticsListener;

  // The view is not mounted here, so a test can still change the authorization, the icon support
  // or the session before the first render.
  void SetUp() override {
    UiFixture::SetUp();
    platform::app::Application::shared().reset();
    AlternateIcons::declare(declaredAlternateIconNames(), declaredAlternateIconImages());
    container = openModelContainer();
    hapticsListener = Haptics::listen([this](HapticFeedback h) { haptics.push_back(h); });
  }
  // A running session is stopped first, while the container whose context it needs still exists,
  // and the run loop is drained before the view goes. The theme colour is set back by name because
  // the shared manager would otherwise carry one test's choice into the next.
  void TearDown() override {
    auto& strategy = StrategyManager::shared();
    if (strategy.isBlocking()) strategy.stopBlocking(container->mainContext());
    platform::foundation::RunLoop::main().runUntilIdle();
    ui.reset();
    runtime.reset();
    ThemeManager::shared().setThemeColorName("Grimace Purple");
    platform::app::Application::shared().reset();
    UiFixture::TearDown();
  }
  // The presenter is connected to the strategy manager and all environment objects are supplied
  // before the inspector first settles the tree.
  void show() {
    runtime = std::make_unique<Runtime>(embed(SettingsView{&container->mainContext()}));
    runtime->environmentObject(ThemeManager::shared());
    sheets.connect(StrategyManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    runtime->environmentObject(sheets);
    ui = std::make_unique<Inspector>(*runtime);
    ui->settle();
  }
};

TEST_F(SettingsViewTest, AboutShowsTheVersionAndTheScreenTimeStateReadAfresh) {
  AuthorizationCenter::setStatus(AuthorizationStatus::denied);
  show();
  EXPECT_EQ(ui->findIdentifier("settingsVersion").text(), "v1.0");
  EXPECT_EQ(ui->findIdentifier("settingsScreenTimeStatus").text(), "Not Authorized");
  // The status changes outside the view, and invalidate() then asks for a new render. The changed
  // text shows that the status is read at each render and not kept from the first one.
  AuthorizationCenter::setStatus(AuthorizationStatus::approved);
  runtime->invalidate();
  ui->settle();
  EXPECT_EQ(ui->findIdentifier("settingsScreenTimeStatus").text(), "Authorized");
}

TEST_F(SettingsViewTest, ChoosingAThemeColourStoresItAndPlaysOneHaptic) {
  show();
  ui->findIdentifier("themeColorPicker").pick(ThemeManager::availableColors()[3].name);
  ui->settle();
  EXPECT_EQ(ThemeManager::shared().themeColorName(), ThemeManager::availableColors()[3].name);
  // Counts one kind of haptic only, so a second impactMedium would fail the test while haptics of
  // other kinds would not.
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticFeedback::impactMedium), 1);
}

TEST_F(SettingsViewTest, EveryThemeColourIsOfferedWithItsOwnColourInTableOrder) {
  show();
  auto options = ui->findIdentifier("themeColorPicker").props()["options"];
  const auto& colors = ThemeManager::availableColors();
  // The sizes are asserted before the loop because it indexes options by positions taken from
  // colors. Comparing index by index also fixes the order.
  ASSERT_EQ(options.size(), colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    EXPECT_EQ(options[i]["label"], colors[i].name);
    EXPECT_EQ(options[i]["color"], Json(colors[i].color)) << colors[i].name;
  }
}

TEST_F(SettingsViewTest, FixStuckBlockingIsOfferedOnlyWithoutASessionAndClearsTheRestrictions) {
  BlockedProfiles::Parameters in;
  in.name = "Work";
  in.blockingStrategyId = ManualBlockingStrategy::id;
  in.askForStartSettings = false;
  auto profile = BlockedProfiles::create(in);
  container->mainContext().insert(profile);
  container->mainContext().save();
  // The session is started before show(), so the button has to be absent from the very first
  // render, not just hidden later.
  StrategyManager::shared().startBlocking(container->mainContext(), profile);
  platform::foundation::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(StrategyManager::shared().isBlocking());
  show();
  EXPECT_FALSE(ui->hasIdentifier("settingsFixBlocking"));

  StrategyManager::shared().stopBlocking(container->mainContext());
  ui->settle();
  // A restriction left behind by a lost session.
  platform::screentime::ManagedSettingsStore stuck({"murviAppRestrictions"});
  // The restriction is written straight to the named store while no session runs. That is the
  // state the button exists for: nothing is blocking, yet app removal is still denied.
  stuck.application.denyAppRemoval = std::optional<bool>(true);
  ui->findIdentifier("settingsFixBlocking").tap();
  // Cancel is tried first and must leave the restriction in place. The alert is then opened a
  // second time to confirm.
  ui->presentation("Alert").findIdentifier("settingsFixCancel").tap();
  EXPECT_EQ(stuck.application.denyAppRemoval.get(), std::optional<bool>(true));
  ui->findIdentifier("settingsFixBlocking").tap();
  ui->presentation("Alert").findIdentifier("settingsFixConfirm").tap();
  // Asks for no value at all: an optional holding false would still count as set and fail here.
  EXPECT_FALSE(stuck.application.denyAppRemoval.get());
  EXPECT_TRUE(ui->presentations().empty());
}

TEST_F(SettingsViewTest, TheIconTilesFollowTheSystemsChoiceAndAChangeIsReadBack) {
  show();
  auto tile = [this](const char* raw) { return ui->findIdentifier(std::string("appIcon.") + raw); };
  // The icon in use ignores taps but is not disabled, so two different properties are checked. A
  // tile without the hitTestingDisabled property counts as taking taps.
  auto takesNoTaps = [&tile](const char* raw) {
    return tile(raw).props().value("hitTestingDisabled", false);
  };
  EXPECT_TRUE(takesNoTaps("defaultIcon")) << "the icon in use is not offered again";
  EXPECT_FALSE(tile("defaultIcon").isDisabled()) << "the icon in use is not drawn as unavailable";
  EXPECT_FALSE(tile("cat").isDisabled());

  tile("cat").tap();
  // Read before settling, while the change is still under way; after the settle the tiles must be
  // enabled again.
  EXPECT_TRUE(tile("blue").isDisabled()) << "every tile waits while a change runs";
  ui->settle();
  EXPECT_EQ(AlternateIcons::alternateIconName(), "murvi-icon-cat");
  EXPECT_EQ(AlternateIcons::iconImage(), "AppIconCatPreview") << "the home screen draws its image";
  EXPECT_TRUE(takesNoTaps("cat"));
  EXPECT_FALSE(takesNoTaps("defaultIcon"));
  EXPECT_FALSE(tile("defaultIcon").isDisabled());
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticFeedback::impactMedium), 1);
  auto requests = platform::app::Application::shared().requests();
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().service, "setAlternateIcon");
  EXPECT_EQ(requests.back().arguments["name"], "murvi-icon-cat");

  // Going back to the default must leave both optionals empty; the raw value "defaultIcon" is not
  // stored as an icon name.
  tile("defaultIcon").tap();
  ui->settle();
  EXPECT_FALSE(AlternateIcons::alternateIconName()) << "the primary icon is asked for by no name";
  EXPECT_FALSE(AlternateIcons::iconImage());
}

TEST_F(SettingsViewTest, AnIconChangeTheDeviceRefusesShowsTheAlertAndKeepsTheIconInUse) {
  // Support is switched off before show(), so the notice belongs to the first render. The tile
  // still answers a tap, and the alert repeats the text of the notice.
  AlternateIcons::setSupported(false);
  show();
  EXPECT_TRUE(ui->hasText("Alternate app icons are not available on this device."));
  ui->findIdentifier("appIcon.pop").tap();
  ui->settle();
  auto alert = ui->presentation("Alert").findKind("AlertContent").props();
  EXPECT_EQ(alert["title"], "Unable to Change App Icon");
  EXPECT_EQ(alert["message"], "Alternate app icons are not available on this device.");
  EXPECT_FALSE(AlternateIcons::alternateIconName());
  EXPECT_TRUE(ui->findIdentifier("appIcon.defaultIcon").props().value("hitTestingDisabled", false));
}

}  // namespace
}  // namespace murvi
