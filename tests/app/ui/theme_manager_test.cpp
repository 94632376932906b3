// The theme manager over the stored name, and the screens that draw with it.
#include "app/ui/theme_manager.h"

#include "platform/foundation/user_defaults.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "tests/app/ui/component_fixture.h"

namespace murvi {
namespace {

using namespace platform::ui;
using platform::foundation::UserDefaults;
using platform::widgets::WidgetReloadLog;

// Draws a swatch in the theme colour, as every themed screen does.
struct Swatch {
  View body(Context& ctx) const {
    return Circle().fill(ctx.environment<ThemeManager>().themeColor()).identifier("swatch");
  }
};

using ThemeManagerTest = ComponentFixture;

Json fillOf(Inspector& ui) {
  return ui.findIdentifier("swatch").modifier("fill")["style"]["color"];
}

TEST_F(ThemeManagerTest, FreshInstallDrawsGrimacePurple) {
  auto runtime = run(embed(Swatch{}));
  Inspector ui(*runtime);
  EXPECT_EQ(ThemeManager::shared().selectedColorName(), "Grimace Purple");
  EXPECT_EQ(fillOf(ui), colorJson(Color::rgb(0x89 / 255.0, 0x4f / 255.0, 0xa3 / 255.0)));
}

TEST_F(ThemeManagerTest, UnknownStoredNameDrawsTheFirstColourAndStaysStored) {
  for (const std::string stored : {"neon grape", ""}) {
    SCOPED_TRACE(stored);
    UserDefaults::group().set("murviThemeColorName", stored);
    EXPECT_EQ(ThemeManager::shared().selectedColorName(), stored);
    EXPECT_EQ(colorJson(ThemeManager::shared().themeColor()),
              colorJson(ThemeManager::colorNamed("Grimace Purple")));
    EXPECT_EQ(UserDefaults::group().string("murviThemeColorName"), stored);
  }
}

TEST_F(ThemeManagerTest, SelectingAColourRedrawsObserversAndReloadsTheWidgetEveryTime) {
  auto runtime = run(embed(Swatch{}));
  Inspector ui(*runtime);
  const auto before = WidgetReloadLog::requests().size();

  ThemeManager::shared().setSelectedColorName("Neon Grape");
  ui.settle();
  EXPECT_EQ(UserDefaults::group().string("murviThemeColorName"), "Neon Grape");
  EXPECT_EQ(fillOf(ui), colorJson(Color::rgb(0xb0 / 255.0, 0x26 / 255.0, 1.0)));
  auto reloads = WidgetReloadLog::requests();
  ASSERT_EQ(reloads.size(), before + 1);
  EXPECT_EQ(reloads.back().kind, "ProfileControlWidget");

  // The same name again still notifies and reloads.
  const auto evaluations = runtime->evaluationCount();
  ThemeManager::shared().setSelectedColorName("Neon Grape");
  ui.settle();
  EXPECT_GT(runtime->evaluationCount(), evaluations);
  EXPECT_EQ(WidgetReloadLog::requests().size(), before + 2);
}

// A frame reads the name once for all its rows; the next frame reads it again, so a name stored
// without the manager (by another program) is drawn by the first frame after it.
TEST_F(ThemeManagerTest, ANameStoredElsewhereIsDrawnByTheNextFrame) {
  auto runtime = run(embed(Swatch{}));
  Inspector ui(*runtime);
  EXPECT_EQ(fillOf(ui), colorJson(ThemeManager::colorNamed("Grimace Purple")));
  UserDefaults::group().set("murviThemeColorName", "Tangerine");
  runtime->update();
  EXPECT_EQ(fillOf(ui), colorJson(ThemeManager::colorNamed("Tangerine")));
  // Outside a frame every read goes to the suite.
  UserDefaults::group().set("murviThemeColorName", "Neon Grape");
  EXPECT_EQ(colorJson(ThemeManager::shared().themeColor()),
            colorJson(ThemeManager::colorNamed("Neon Grape")));
}

TEST_F(ThemeManagerTest, AnotherInstanceSeesTheSharedName) {
  ThemeManager::shared().setSelectedColorName("Tangerine");
  ThemeManager widgetInstance;
  EXPECT_EQ(widgetInstance.themeColorName(), "Tangerine");
  EXPECT_EQ(colorJson(widgetInstance.themeColor()),
            colorJson(ThemeManager::colorNamed("Tangerine")));
}

TEST_F(ThemeManagerTest, ColorNamedWithoutANameIsGrimacePurple) {
  EXPECT_EQ(colorJson(ThemeManager::colorNamed(std::nullopt)),
            colorJson(ThemeManager::availableColors()[0].color));
  EXPECT_EQ(ThemeManager::availableColors().size(), 19u);
}

}  // namespace
}  // namespace murvi
