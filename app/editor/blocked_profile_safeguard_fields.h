#pragma once
// The field groups of the profile form for breaks, for protecting the device during a session
// and for how a session may be stopped (hard mode included), and the hard-mode rows alone.

#include <cstdint>

#include "app/editor/blocked_profile_selection_fields.h"

namespace murvi {

struct BlockedProfileBreaksFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  bool showsSeparators = false;
  std::int64_t minimumBreakDurationInMinutes = 5;
  std::int64_t maximumBreakDurationInMinutes = 60;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrictSafeguardsFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  bool showsSeparators = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

// Switching the emergency unblock off asks first: it is the way out of a session whose tag or
// code is lost.
struct BlockedProfileSessionSafeguardsFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  bool showsSeparators = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileHardModeFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
