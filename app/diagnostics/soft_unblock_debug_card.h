#pragma once
// The temporary-access picture as rows: the allowance, the shared session, the grant counts,
// and the settings per profile, stored grants, unreadable grant keys and grant intervals.

#include "app/diagnostics/soft_unblock_diagnostics.h"
#include "platform/ui/ui.h"

namespace murvi {

struct SoftUnblockDebugCard {
  SoftUnblockDiagnostics diagnostics;
  platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace murvi
