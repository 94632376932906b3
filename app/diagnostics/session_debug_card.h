#pragma once
// Every stored field and derived state of one session.

#include "core/model/blocked_profile_session.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SessionDebugCard {
  BlockedProfileSession::Ptr session;
  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
