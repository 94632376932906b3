/*
 * Sends reload requests through the control and widget centers and reads them back from the one
 * log both write to. The log belongs to the current device directory and stamps requests with the
 * device clock, so the tests set up a scoped directory before the first request, and a frozen
 * clock where times are compared. Identifiers grow with each request, which lets a reader ask only
 * for what came after the last one it saw.
 */
#include "platform/widget_reload/widget_reload_log.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/widget_reload/control_center.h"
#include "platform/widget_reload/widget_center.h"

namespace platform::widgets {
namespace {
using foundation::Date;
using Target = ReloadRequest::Target;

// Leaves out the identifier, so that whole lists can be compared with ==. A missing kind stands
// for a request to reload all.
struct Summary {
  Target target;
  std::optional<std::string> kind;
  Date requestedAt;
  bool operator==(const Summary&) const = default;
};

std::vector<Summary> summaries(const std::vector<ReloadRequest>& requests) {
  std::vector<Summary> out;
  for (const auto& r : requests) out.push_back({r.target, r.kind, r.requestedAt});
  return out;
}

TEST(WidgetReloadLog, RecordsEachRequestInOrderWithTheDeviceTime) {
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock(Date(1000));

  ControlCenter::shared().reloadControls("MurviProfileSessionControl");
  // Separates the first request, at 1000, from the three that follow at 1005.
  foundation::Clock::advance(5);
  WidgetCenter::shared().reloadTimelines("ProfileWidget");
  ControlCenter::shared().reloadAllControls();
  WidgetCenter::shared().reloadAllTimelines();

  EXPECT_EQ(summaries(WidgetReloadLog::requests()),
            (std::vector<Summary>{{Target::control, "MurviProfileSessionControl", Date(1000)},
                                  {Target::timeline, "ProfileWidget", Date(1005)},
                                  {Target::control, std::nullopt, Date(1005)},
                                  {Target::timeline, std::nullopt, Date(1005)}}));
}

TEST(WidgetReloadLog, SeveralKindsAskedAtOnceAreEachRecordedInOrder) {
  foundation::ScopedDeviceDirectory device;
  foundation::ScopedFrozenClock clock(Date(2000));
  ControlCenter::shared().reloadControls("First");

  ControlCenter::shared().reloadControlsOfKinds({"A", "B"});
  // An empty list of kinds records nothing; it is not taken as a request for all kinds.
  ControlCenter::shared().reloadControlsOfKinds({});

  auto requests = WidgetReloadLog::requests();
  EXPECT_EQ(summaries(requests), (std::vector<Summary>{{Target::control, "First", Date(2000)},
                                                       {Target::control, "A", Date(2000)},
                                                       {Target::control, "B", Date(2000)}}));
  // Stops the test before the indexing below if entries are lacking. A and B share the time 2000,
  // so only their identifiers tell their order.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_LT(requests[1].id, requests[2].id);
}

TEST(WidgetReloadLog, ReadsOnlyRequestsAfterAGivenId) {
  foundation::ScopedDeviceDirectory device;
  ControlCenter::shared().reloadControls("A");
  auto seen = WidgetReloadLog::requests();
  ASSERT_EQ(seen.size(), 1u);
  ControlCenter::shared().reloadControls("B");

  // The given identifier is itself excluded, so passing the last one seen never returns that
  // request again.
  auto newer = WidgetReloadLog::requests(seen.back().id);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer[0].kind, "B");
  EXPECT_TRUE(WidgetReloadLog::requests(newer[0].id).empty());
}

TEST(WidgetReloadLog, EachDeviceKeepsItsOwnLog) {
  foundation::ScopedDeviceDirectory first;
  ControlCenter::shared().reloadControls("A");
  {
    foundation::ScopedDeviceDirectory second;
    EXPECT_TRUE(WidgetReloadLog::requests().empty());
  }
  // Leaving the block ends the second directory, and the first is current again with its request
  // intact.
  EXPECT_EQ(WidgetReloadLog::requests().size(), 1u);
}

}  // namespace
}  // namespace platform::widgets
