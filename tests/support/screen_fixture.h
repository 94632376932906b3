#pragma once
// What a screen test needs on top of a device: the model store opened on it, the product's
// shared managers emptied before and after the test (they live for the whole test process, as
// on the phone), and a runtime with an inspector over the screen under test.
//
//   struct ProfilesScreenTest : murvi::ScreenFixture {};
//   TEST_F(ProfilesScreenTest, ...) {
//     auto& ui = show(embed(ProfilesScreen{}));
//     ui.findIdentifier("new-profile").tap();
//   }

#include <functional>
#include <memory>

#include "app/unlock/strategy_sheet_presenter.h"
#include "platform/data/model_container.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"
#include "tests/support/device_fixture.h"

namespace murvi {

class ScreenFixture : public DeviceFixture {
 public:
  using DeviceFixture::DeviceFixture;

 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends a running session and empties the managers' published values.
  void resetSharedManagers();
  // Fails the test for an identifier on `runtime`'s screen that is not in the app's one style
  // (TearDown checks the screen `show` built).
  static void expectIdentifiersInStyle(platform::ui::Runtime& runtime);

  platform::data::ModelContext& context() { return container->mainContext(); }
  // Shows `root` in a fresh runtime whose environment holds the theme, strategy, strategy-sheet,
  // alerts and quick-action managers (`setup` may add more before the first evaluation), and
  // settles it.
  platform::ui::Inspector& show(platform::ui::View root,
                                const std::function<void(platform::ui::Runtime&)>& setup = nullptr);
  platform::ui::Runtime& runtime() { return *runtime_; }
  platform::ui::Inspector& ui() { return *inspector_; }

  std::unique_ptr<platform::data::ModelContainer> container;
  // The test's own presenter, connected to the session controller by every `show`.
  StrategySheetPresenter sheets;

 private:
  std::unique_ptr<platform::ui::Runtime> runtime_;
  std::unique_ptr<platform::ui::Inspector> inspector_;
};

}  // namespace murvi
