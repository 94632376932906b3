#pragma once
// Which insights view is shown: a weekly chart, a monthly chart, or no chart and every session.

namespace murvi {

enum class InsightsViewMode { week, month, allSessions };

}  // namespace murvi
