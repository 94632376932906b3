#pragma once
// The unlock screens' device (frozen clock, empty NFC field and camera, clean run loop) in a
// fixed zone and locale, with runtimes that also carry the shared session controller: what the
// form's screens need.

#include <gtest/gtest.h>

#include <memory>

#include "app/unlock/strategy_sheet_presenter.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "tests/app/unlock/unlock_fixture.h"

namespace murvi {

// Monday 6 January 2025, 10:00 UTC, as the unlock fixture freezes it.
struct EditorFixture : UnlockFixture {
  platform::foundation::ScopedTimeZone zone{"UTC"};
  platform::foundation::ScopedLocale locale{"en_US"};
  StrategySheetPresenter sheets;

  std::unique_ptr<platform::ui::Runtime> run(platform::ui::View root) {
    auto runtime = UnlockFixture::run(std::move(root));
    sheets.connect(StrategyManager::shared());
    runtime->environmentObject(StrategyManager::shared());
    runtime->environmentObject(sheets);
    return runtime;
  }

  // The message of the alert on screen.
  static std::string alertMessage(platform::ui::Inspector& ui) {
    return ui.presentation("Alert").findKind("AlertContent").props().value("message", "");
  }
  static platform::ui::Json foreground(const platform::ui::NodeRef& node) {
    return node.modifier("foregroundStyle")["style"];
  }
  static platform::ui::Json style(const platform::ui::Color& color) {
    return platform::ui::Json(platform::ui::ShapeStyle(color));
  }

  static std::shared_ptr<BlockingStrategy> strategy(const std::string& id) {
    return StrategyManager::getStrategyFromId(id);
  }
};

}  // namespace murvi
