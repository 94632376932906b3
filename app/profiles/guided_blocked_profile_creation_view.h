#pragma once
// Creates one new profile in eleven short steps (name, strategy, apps, domains, physical
// unlocks, schedule, breaks, session protection, stop options, notifications, review), each a
// card holding one field group of the profile form, and saves it only from the review.

#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

class BlockedProfileDraft;

enum class GuidedProfileStep {
  name,
  strategy,
  apps,
  domains,
  strictUnlocks,
  schedule,
  breaks,
  strictSafeguards,
  sessionSafeguards,
  notifications,
  review
};

struct GuidedBlockedProfileCreationView {
  // The shared container's main context; outlives the screen.
  platform::data::ModelContext* context = nullptr;
  // Called instead of closing when Back is tapped on the first step.
  std::function<void()> onBackFromFirst;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  static constexpr int kStepCount = 11;
  static std::string title(GuidedProfileStep step);
  static std::string subtitle(GuidedProfileStep step);
  // The heading and sentence shown for `step` with this draft (breaks read differently when
  // the strategy has no timed breaks).
  static std::string headerTitle(GuidedProfileStep step, const BlockedProfileDraft& draft);
  static std::string headerSubtitle(GuidedProfileStep step, const BlockedProfileDraft& draft);
  static bool canAdvance(GuidedProfileStep step, const BlockedProfileDraft& draft);
};

}  // namespace murvi
