#pragma once
// A device of its own (DeviceFixture) and the shared ThemeManager: what every component test
// needs.

#include <gtest/gtest.h>

#include "app/ui/theme_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/support/device_fixture.h"

namespace murvi {

// A wall time in New York on a day of March 2026 (the fixture's clock stands on the 5th).
inline platform::foundation::Date march(int day, int hour, int minute = 0) {
  return platform::foundation::Date::fromTimeIntervalSince1970(1772686800.0 + (day - 5) * 86400.0 +
                                                               hour * 3600.0 + minute * 60.0);
}

struct ComponentFixture : DeviceFixture {
  // A runtime over `root` with the shared theme manager in its environment.
  std::unique_ptr<platform::ui::Runtime> run(platform::ui::View root) {
    auto runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    return runtime;
  }
};

inline platform::ui::Json colorJson(const platform::ui::Color& c) { return platform::ui::Json(c); }

}  // namespace murvi
