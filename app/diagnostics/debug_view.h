#pragma once
// The diagnostics screen: the session controller, the running session, the temporary-access
// picture, the monitored device activities and every stored profile as titled cards, with a
// button that copies the same as a Markdown report. It reads only.

#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"
#include "platform/ui/ui.h"

namespace murvi {

struct DebugView {
  // The main context, whose profiles the screen lists; outlives the screen.
  platform::data::ModelContext* modelContext = nullptr;

  platform::ui::View body(platform::ui::Context& ctx) const;

  // Every stored profile in ascending order; none when the store cannot be read.
  static std::vector<BlockedProfiles::Ptr> allProfiles(platform::data::ModelContext* context);
};

}  // namespace murvi
