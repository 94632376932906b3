/*
 * Mounts a view in a runtime with the shared theme manager and reads it back through an inspector,
 * over the insights fixture's store and frozen clock.
 */
#pragma once
// The insights fixture with a runtime that has the shared theme manager, for screen tests.

#include <memory>

#include "app/ui/theme_manager.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/app/insights/insights_fixture.h"

namespace murvi::testing {

struct InsightsScreenFixture : InsightsFixture {
  // Declared before the inspector, which is built on it, so that it is destroyed after it.
  std::unique_ptr<platform::ui::Runtime> runtime;
  std::unique_ptr<platform::ui::Inspector> ui;

  void show(platform::ui::View root) {
    runtime = std::make_unique<platform::ui::Runtime>(std::move(root));
    runtime->environmentObject(ThemeManager::shared());
    ui = std::make_unique<platform::ui::Inspector>(*runtime);
  }
  std::vector<std::string> texts(const platform::ui::NodeRef& inside) {
    std::vector<std::string> out;
    for (const auto& n :
         inside.findAll([](const platform::ui::Node& n) { return n.kind == "Text"; }))
      out.push_back(n.text());
    return out;
  }
};

}  // namespace murvi::testing
