#pragma once
// The last card of the guided creation: a read-only summary of the draft about to be saved,
// one labelled line per step. It changes nothing and redraws with the draft.

#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace murvi {

class BlockedProfileDraft;

struct GuidedProfileReviewContent {
  std::shared_ptr<BlockedProfileDraft> draft;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // The values of the lines.
  static std::string strategySummary(const BlockedProfileDraft& draft);
  static std::string domainsSummary(const BlockedProfileDraft& draft);
  static std::string scheduleSummary(const BlockedProfileDraft& draft);
  static std::string breaksSummary(const BlockedProfileDraft& draft);
  static std::string safeguardsSummary(const BlockedProfileDraft& draft);
  static std::string notificationsSummary(const BlockedProfileDraft& draft);
};

}  // namespace murvi
