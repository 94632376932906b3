// Settings kept in the defaults: read with a default, written by a control, and redrawn when
// another process writes them.
#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using platform::foundation::RunLoop;
using platform::foundation::UserDefaults;

struct IntroSettings {
  bool inGroup = false;
  View body(Context& ctx) const {
    auto shows = inGroup ? ctx.appStorage<bool>("showIntroScreen", true, UserDefaults::group())
                         : ctx.appStorage<bool>("showIntroScreen", true);
    auto name = ctx.appStorage("themeColorName", "Grimace Purple");
    return VStack({
        Text(shows.get() ? "intro shown" : "intro hidden").identifier("intro"),
        Text(name.get()).identifier("theme"),
        Toggle("Show introduction", shows).identifier("toggle"),
    });
  }
};

using AppStorageTest = UiFixture;

TEST_F(AppStorageTest, ASettingReadsItsDefaultUntilWrittenAndAWriteRedrawsItsReader) {
  Runtime runtime(embed(IntroSettings{}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("intro").text(), "intro shown");
  EXPECT_EQ(ui.findIdentifier("theme").text(), "Grimace Purple");
  EXPECT_FALSE(UserDefaults::standard().object("showIntroScreen"));

  ui.findIdentifier("toggle").setOn(false);
  EXPECT_EQ(ui.findIdentifier("intro").text(), "intro hidden");
  EXPECT_EQ(UserDefaults::standard().object("showIntroScreen"),
            std::optional<platform::foundation::DefaultsValue>(false));
  // A second screen of this process reading the same key follows at its next check.
  Runtime other(embed(IntroSettings{}));
  Inspector otherUi(other);
  EXPECT_EQ(otherUi.findIdentifier("intro").text(), "intro hidden");
  ui.findIdentifier("toggle").setOn(true);
  otherUi.settle();
  EXPECT_EQ(otherUi.findIdentifier("intro").text(), "intro shown");
}

TEST_F(AppStorageTest, AWriteByAnotherProcessRedrawsTheReaderAndNothingElseDoes) {
  Runtime runtime(embed(IntroSettings{true}));
  Inspector ui(runtime);
  ui.settle();
  const std::size_t evaluations = runtime.evaluationCount();
  ui.settle();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(runtime.evaluationCount(), evaluations);  // nothing changed, nothing redrawn

  // Another process: its own connection to the app group's file.
  UserDefaults otherProcess(UserDefaults::group().file());
  otherProcess.set("showIntroScreen", false);
  EXPECT_EQ(ui.findIdentifier("intro").text(), "intro shown");  // not yet checked
  // The runtime's own check, one second of device time later.
  platform::foundation::Clock::advance(1);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(ui.findIdentifier("intro").text(), "intro hidden");

  otherProcess.set("showIntroScreen", true);
  ui.settle();
  EXPECT_EQ(ui.findIdentifier("intro").text(), "intro shown");
}

}  // namespace
}  // namespace platform::ui
