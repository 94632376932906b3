#pragma once
// Brings the running session to the state the device clock says it must be in, whoever runs:
// the phone may end the monitor before it completes a boundary, and delivers that boundary only
// when its host runs again. An overdue break or pause ends at its end and the restrictions come
// back; a timer session or a schedule window past its end ends there; an expired temporary-access
// grant is shielded again. Each step goes through the interval's own handler, so running it twice,
// or beside the boundary it stands in for, changes nothing more. Not for starting anything: a
// start is the boundary's to deliver.

#include <optional>

#include "core/model/shared_data.h"
#include "platform/foundation/date.h"

namespace murvi {

class OverdueStateCatchUp {
 public:
  // The end of the session's running break or pause; none when neither runs.
  static std::optional<platform::foundation::Date> breakEnd(
      const SharedData::ProfileSnapshot& profile, const SharedData::SessionSnapshot& session);
  static std::optional<platform::foundation::Date> pauseEnd(
      const SharedData::ProfileSnapshot& profile, const SharedData::SessionSnapshot& session);
  // The end the clock sets for the session itself: its schedule window's end for a session the
  // schedule started, its timer's end for a session a timer strategy started or that a strategy
  // timer was registered for; none for a session without one.
  static std::optional<platform::foundation::Date> sessionEnd(
      const SharedData::ProfileSnapshot& profile, const SharedData::SessionSnapshot& session);

  // Ends what is overdue at the device clock's now. Returns whether anything changed.
  static bool run();
};

}  // namespace murvi
