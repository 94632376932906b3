/*
 * Sets up a store per test and drives one screen at a time against the shared strategy manager. A
 * test adds profiles, starts a session if it needs one, calls `show`, and then moves time with
 * `advance`, which needs the inspector that `show` creates. `TearDown` undoes this and clears the
 * manager, because that object outlives the test.
 */
#pragma once
// A device with a store and the shared managers, for the running-session screens: profiles,
// a started manual session, a way to make the store refuse writes, and a runtime to drive.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/theme_manager.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/support/device_fixture.h"
#include "tests/support/identifier_style.h"
#include "tests/support/profile_builder.h"
#include "tests/support/refusing_store.h"

namespace murvi {

struct SessionFixture : DeviceFixture {
  std::unique_ptr<platform::data::ModelContainer> container;
  StrategySheetPresenter sheets;
  std::unique_ptr<platform::ui::Runtime> runtime;
  std::unique_ptr<platform::ui::Inspector> ui;

  void SetUp() override {
    DeviceFixture::SetUp();
    container = openModelContainer();
  }
  // The identifier check needs the tree, so it runs before the screen is dropped. The inspector
  // was built on the runtime and goes first, and the session is stopped while the container still
  // exists.
  void TearDown() override {
    auto& strategy = StrategyManager::shared();
    if (runtime) {
      EXPECT_EQ(test::identifiersOutOfStyle(runtime->tree()), std::vector<std::string>{});
    }
    ui.reset();
    runtime.reset();
    if (strategy.isBlocking()) strategy.stopBlocking(context());
    platform::foundation::RunLoop::main().runUntilIdle();
    // The manager is shared across tests, so a session or message left in it would show up in the
    // next one.
    strategy.activeSession = nullptr;
    strategy.errorMessage = std::nullopt;
    DeviceFixture::TearDown();
  }

  platform::data::ModelContext& context() { return container->mainContext(); }

  // `adjust` runs after the strategy id is set, so it can override that as well. The null check
  // matters because calling an empty `std::function` throws.
  BlockedProfiles::Ptr addProfile(
      const std::string& name, const std::string& strategy = "ManualBlockingStrategy",
      std::function<void(BlockedProfiles::Parameters&)> adjust = nullptr) {
    return test::addProfile(context(), name, [&](auto& in) {
      in.blockingStrategyId = strategy;
      if (adjust) adjust(in);
    });
  }

  void start(const BlockedProfiles::Ptr& profile) {
    StrategyManager::shared().startBlocking(context(), profile);
    platform::foundation::RunLoop::main().runUntilIdle();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(StrategyManager::shared().isBlocking());
  }

  // Every later insert or update of the store fails, as on a full disk.
  void makeStoreRefuseWrites() { test::makeStoreRefuseWrites(*container); }

  void show(platform::ui::View root) {
    // The old inspector is released before the assignment below destroys the runtime it was built
    // on. The environment objects are installed before the new inspector settles for the first
    // time.
    ui.reset();
    runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    sheets.connect(StrategyManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    runtime->environmentObject(sheets);
    ui = std::make_unique<platform::ui::Inspector>(*runtime);
    ui->settle();
  }
  // Moves the clock in one jump and settles once. A test that depends on redraws each second has
  // to call this once per second.
  void advance(double seconds) {
    platform::foundation::Clock::advance(seconds);
    ui->settle();
  }
};

}  // namespace murvi
