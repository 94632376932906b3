#pragma once
// The sessions of chosen profiles as a CSV file: the user picks the profiles, the row order
// and the time zone of the timestamps, then saves the file through the system's exporter.
// Nothing is remembered between presentations.

#include "platform/ui/ui.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

struct BlockedProfileDataExportView {
  // The shared container's main context; outlives the screen.
  platform::data::ModelContext* context = nullptr;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

  // The name the exporter proposes: "murvi_sessions_" and whole Unix seconds of `now`.
  static std::string defaultFilename(platform::foundation::Date now);
};

}  // namespace murvi
