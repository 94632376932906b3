#pragma once
// The read-only sheet of one session: what started it, when it ran, and its break and pause.

#include "core/model/blocked_profile_session.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SessionDetailsView {
  BlockedProfileSession::Ptr session;

  platform::ui::View body(platform::ui::Context& ctx) const;

  // A date as every row writes it: short date and medium time, in the user's locale and zone.
  static std::string dateText(platform::foundation::Date date);
};

}  // namespace murvi
