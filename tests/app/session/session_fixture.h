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
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SessionFixture : ::testing::Test {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedTimeZone zone{"America/New_York"};
  platform::foundation::ScopedLocale locale{"en_US"};
  // Thursday 5 March 2026, 10:00 in New York.
  platform::foundation::ScopedFrozenClock clock{
      platform::foundation::Date::fromTimeIntervalSince1970(1772722800)};
  std::unique_ptr<platform::data::ModelContainer> container;
  std::unique_ptr<platform::ui::Runtime> runtime;
  std::unique_ptr<platform::ui::Inspector> ui;

  void SetUp() override {
    platform::foundation::RunLoop::main().reset();
    container = openModelContainer();
  }
  void TearDown() override {
    auto& strategy = StrategyManager::shared();
    ui.reset();
    runtime.reset();
    if (strategy.isBlocking()) strategy.stopBlocking(context());
    platform::foundation::RunLoop::main().runUntilIdle();
    strategy.activeSession = nullptr;
    strategy.errorMessage = std::nullopt;
    platform::foundation::RunLoop::main().reset();
  }

  platform::data::ModelContext& context() { return container->mainContext(); }

  BlockedProfiles::Ptr addProfile(
      const std::string& name, const std::string& strategy = "ManualBlockingStrategy",
      std::function<void(BlockedProfiles::Parameters&)> adjust = nullptr) {
    BlockedProfiles::Parameters in;
    in.name = name;
    in.blockingStrategyId = strategy;
    in.askForStartSettings = false;
    if (adjust) adjust(in);
    auto profile = BlockedProfiles::create(in);
    context().insert(profile);
    context().save();
    return profile;
  }

  void start(const BlockedProfiles::Ptr& profile) {
    StrategyManager::shared().startBlocking(context(), profile);
    platform::foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(StrategyManager::shared().isBlocking());
  }

  // Every later insert or update of the store fails, as on a full disk.
  void makeStoreRefuseWrites() {
    auto& db = container->database();
    auto tables = db.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    std::vector<std::string> names;
    while (tables.step()) names.push_back(tables.text(0));
    for (const auto& name : names)
      for (const char* op : {"INSERT", "UPDATE"})
        db.exec("CREATE TRIGGER refuse_" + std::string(op) + "_" + name + " BEFORE " + op +
                " ON \"" + name + "\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }

  void show(platform::ui::View root) {
    ui.reset();
    runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    StrategySheetPresenter::shared().connect(StrategyManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    runtime->environmentObject(StrategySheetPresenter::shared());
    ui = std::make_unique<platform::ui::Inspector>(*runtime);
    ui->settle();
  }
  void advance(double seconds) {
    platform::foundation::Clock::advance(seconds);
    ui->settle();
  }
};

}  // namespace murvi
