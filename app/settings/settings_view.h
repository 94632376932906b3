#pragma once
// The settings sheet: theme colour, app icon, help pages, the diagnostics screen, the repair
// of stuck blocking, and the version and Screen Time state. It keeps no setting of its own.

#include <string>

#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SettingsView {
  // The shared container's main context, handed to the repair; outlives the view.
  platform::data::ModelContext* context = nullptr;

  // "CFBundleShortVersionString" of the main bundle, or "1.0" without one.
  static std::string appVersion();

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
