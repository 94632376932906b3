#pragma once
// A fresh device with a store, the shared managers the profile screens read, and helpers to
// show a screen and make profiles, locked or running.

#include <gtest/gtest.h>

#include <memory>

#include "app/shell/murvi_app.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/nfc_writer.h"
#include "app/unlock/strategy_sheet_presenter.h"
#include "core/model/model_schema.h"
#include "core/strategies/manual_blocking_strategy.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"
#include "tests/support/device_fixture.h"
#include "tests/support/identifier_style.h"
#include "tests/support/profile_builder.h"

namespace murvi::testing {

namespace foundation = platform::foundation;
namespace ui = platform::ui;

// The stored form of the password "secret" (salt 00..0f, 600000 rounds).
inline const foundation::Data kSecretCredential = foundation::dataFromString(
    R"({"version":1,"salt":"AAECAwQFBgcICQoLDA0ODw==","hash":"QFlfUt5TOWL+Z9/JFnAgF7qiOQjh4m6hInZukhW81AM="})");

// Monday 2025-01-06 10:00 UTC.
class ProfileScreenTest : public DeviceFixture {
 protected:
  ProfileScreenTest() : DeviceFixture(foundation::Date(757850400), "UTC") {}
  std::unique_ptr<platform::data::ModelContainer> container;
  std::unique_ptr<ui::Runtime> runtime;
  std::unique_ptr<ui::Inspector> inspector;
  StrategyManager& strategy = StrategyManager::shared();
  NFCWriter nfcWriter;
  StrategySheetPresenter sheets;

  void SetUp() override {
    DeviceFixture::SetUp();
    container = openModelContainer();
    MurviApp::connectModelHooks(*container);
  }
  void TearDown() override {
    // Whatever the test left on screen still draws on the page.
    if (runtime) {
      EXPECT_NO_THROW(ui::HtmlRenderer().render(runtime->tree()));
      EXPECT_EQ(test::identifiersOutOfStyle(runtime->tree()), std::vector<std::string>{});
    }
    if (strategy.isBlocking()) strategy.stopBlocking(context());
    foundation::RunLoop::main().runUntilIdle();
    strategy.errorMessage = std::nullopt;
    inspector.reset();
    runtime.reset();
    DeviceFixture::TearDown();
  }

  platform::data::ModelContext& context() { return container->mainContext(); }

  BlockedProfiles::Ptr addProfile(const std::string& name, std::int64_t order = 0,
                                  double createdAt = 700000000) {
    auto profile = test::makeProfile(name, [&](auto& in) { in.order = order; });
    profile->setCreatedAt(foundation::Date(createdAt));
    context().insert(profile);
    context().save();
    return profile;
  }

  BlockedProfiles::Ptr addLockedProfile(const std::string& name, std::int64_t order = 0) {
    auto profile = addProfile(name, order);
    profile->setEditLockCredential(kSecretCredential);
    context().save();
    return profile;
  }

  void startSession(const BlockedProfiles::Ptr& profile) {
    strategy.startBlocking(context(), profile);
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(strategy.isBlocking());
  }

  ui::Inspector& show(ui::View screen) {
    runtime = std::make_unique<ui::Runtime>(std::move(screen));
    runtime->environmentObject(ThemeManager::shared());
    sheets.connect(strategy);
    runtime->environmentObject(strategy);
    runtime->environmentObject(sheets);
    runtime->environmentObject(nfcWriter);
    inspector = std::make_unique<ui::Inspector>(*runtime);
    inspector->settle();
    EXPECT_NO_THROW(ui::HtmlRenderer().render(runtime->tree()));
    return *inspector;
  }

  std::vector<std::string> storedNames() {
    std::vector<std::string> names;
    for (const auto& p : BlockedProfiles::fetchProfiles(context())) names.push_back(p->name());
    return names;
  }

  // Presentations of this kind, the sheet that hosts the screen under test left out.
  bool isPresented(const std::string& kind) {
    for (auto& p : inspector->presentations()) {
      if (p.kind() != kind) continue;
      const auto parent = p.parent();
      if (!(kind == "Sheet" && parent && parent->props().value("text", "") == "host")) return true;
    }
    return false;
  }

  // The title of the topmost screen.
  std::string navigationTitle() {
    std::string title;
    for (auto& n : inspector->findAll(
             [](const ui::Node& n) { return n.modifier("navigationTitle") != nullptr; }))
      title = n.modifier("navigationTitle").value("title", "");
    return title;
  }

  std::string alertTitle() {
    return inspector->presentation("Alert").findKind("AlertContent").props().value("title", "");
  }
  std::string alertMessage() {
    return inspector->presentation("Alert").findKind("AlertContent").props().value("message", "");
  }
};

}  // namespace murvi::testing

namespace murvi::testing {

// Presents a screen as a sheet, as the home screen and the list do, so that its dismissal
// shows: the screen is gone once `isShown()` is false.
struct SheetHost {
  std::function<platform::ui::View()> content;
  platform::ui::View body(platform::ui::Context& ctx) const {
    auto shown = ctx.state<bool>("shown", true);
    return platform::ui::Text("host").identifier("sheetHost").sheet(shown, content);
  }
};

}  // namespace murvi::testing
