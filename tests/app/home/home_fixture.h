/*
 * Puts a view on a runtime for a test and takes it down again. show wraps the view in a runtime,
 * hands it the shared managers and the fixture's own sheet presenter, lets a derived fixture add
 * more, and settles an inspector on the result. The test then acts through ui and reads runtime.
 * StrategyManager and AlertsManager are shared beyond one test, so TearDown clears the session,
 * error and alert a test may have left in them.
 */
#pragma once
// What the home screen's component tests share: a device of their own (DeviceFixture), the
// shared theme and session managers, and profiles.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/home/alerts_manager.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "core/model/blocked_profiles.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/support/device_fixture.h"
#include "tests/support/identifier_style.h"
#include "tests/support/profile_builder.h"

namespace murvi {

struct HomeFixture : DeviceFixture {
  StrategySheetPresenter sheets;
  std::unique_ptr<platform::ui::Runtime> runtime;
  std::unique_ptr<platform::ui::Inspector> ui;

  // The style check reads the runtime's tree, so it comes before the resets; the inspector was
  // built on the runtime and goes first.
  void TearDown() override {
    if (runtime) {
      EXPECT_EQ(test::identifiersOutOfStyle(runtime->tree()), std::vector<std::string>{});
    }
    ui.reset();
    runtime.reset();
    StrategyManager::shared().activeSession = nullptr;
    StrategyManager::shared().errorMessage = std::nullopt;
    AlertsManager::shared().selectedAlert = std::nullopt;
    DeviceFixture::TearDown();
  }

  // Further managers a test's screens read.
  virtual void addEnvironment(platform::ui::Runtime&) {}

  void show(platform::ui::View root) {
    // A second show in one test replaces the runtime, so the inspector bound to the old one is
    // dropped beforehand.
    ui.reset();
    runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    sheets.connect(StrategyManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    runtime->environmentObject(sheets);
    runtime->environmentObject(AlertsManager::shared());
    addEnvironment(*runtime);
    ui = std::make_unique<platform::ui::Inspector>(*runtime);
    ui->settle();
  }

  static BlockedProfiles::Ptr profile(
      const std::string& name, std::optional<std::string> strategy = "ManualBlockingStrategy",
      std::function<void(BlockedProfiles::Parameters&)> adjust = nullptr) {
    auto created = test::makeProfile(name, [&](auto& in) {
      in.blockingStrategyId = strategy.value_or("");
      in.askForStartSettings = true;
      // Runs last, so a test can override the two values above.
      if (adjust) adjust(in);
    });
    // Parameters received "" for a null strategy; the real null is set on the finished profile,
    // after adjust.
    if (!strategy) created->setBlockingStrategyId(std::nullopt);
    return created;
  }
  static platform::foundation::Data timerData(std::int64_t minutes, bool hideStopButton) {
    return platform::foundation::dataFromString(platform::foundation::Json{
        {"durationInMinutes", minutes},
        {"hideStopButton", hideStopButton}}.dump());
  }
  static std::string id(const BlockedProfiles::Ptr& p) { return p->id().uuidString(); }
};

}  // namespace murvi
