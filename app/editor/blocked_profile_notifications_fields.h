#pragma once
// The field group of the profile form for what a profile shows and sends outside the app: the
// Live Activity, and the reminder to start the profile again after a session, with its delay
// and text. A reminder text keeps at most 178 user-perceived characters.

#include "app/editor/blocked_profile_selection_fields.h"
#include "core/model/blocked_profiles.h"

namespace murvi {

struct BlockedProfileNotificationsFields {
  static constexpr std::size_t kMaximumMessageLength = 178;

  BlockedProfileDraftPtr draft;
  // The saved profile being edited; none while a new profile is made.
  BlockedProfiles::Ptr profile;
  bool disabled = false;
  bool showsSeparators = false;

  // Needs the StrategyManager and the ThemeManager in the environment.
  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // The minutes as the field shows them, and a typed text read back; none for a text that is
  // not a whole number.
  static std::string minutesText(std::int64_t minutes);
  static std::optional<std::int64_t> parseMinutes(const std::string& text);
};

}  // namespace murvi
