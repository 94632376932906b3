#pragma once
// The Markdown text of the debug screen's "Copy as Markdown": the session controller, the
// running session, the temporary-access diagnostics, the monitored device activities and every
// stored profile. Building it reads only.

#include <string>
#include <vector>

#include "app/diagnostics/soft_unblock_diagnostics.h"
#include "core/model/blocked_profiles.h"

namespace murvi {

class StrategyManager;

struct DebugReport {
  // `activeProfile` is the debug screen's: the profile of the last session it saw running.
  static std::string markdown(const StrategyManager& strategyManager,
                              const std::vector<BlockedProfiles::Ptr>& allProfiles,
                              const BlockedProfiles::Ptr& activeProfile,
                              platform::foundation::Date now);
};

}  // namespace murvi
