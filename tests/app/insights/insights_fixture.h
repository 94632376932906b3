#pragma once
// A device of its own with an open store, a frozen clock in New York (English, US), and
// helpers that make a profile and its sessions at wall-clock times of 2026.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi::testing {

namespace foundation = platform::foundation;
using foundation::Date;

// Thursday 5 March 2026, 10:00 in New York (the device fixture's defaults).
struct InsightsFixture : DeviceFixture {
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();

  platform::data::ModelContext& context() { return container->mainContext(); }

  // A wall-clock time of the current zone.
  static Date at(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    foundation::DateComponents c;
    c.year = year, c.month = month, c.day = day, c.hour = hour, c.minute = minute;
    c.second = static_cast<int>(second);
    return foundation::Calendar::current().date(c)->addingTimeInterval(second -
                                                                       static_cast<int>(second));
  }
  static Date at2026(int month, int day, int hour = 0, int minute = 0) {
    return at(2026, month, day, hour, minute);
  }

  BlockedProfiles::Ptr addProfile(const std::string& name) {
    auto profile = test::makeProfile(name, [](auto& p) { p.askForStartSettings = true; });
    context().insert(profile);
    return profile;
  }

  BlockedProfileSession::Ptr addSession(const BlockedProfiles::Ptr& profile, Date start,
                                        std::optional<Date> end, double usedBreakSeconds = 0) {
    auto session = BlockedProfileSession::create("tag", profile, false);
    session->setStartTime(start);
    session->setEndTime(end);
    session->setUsedBreakDurationInSeconds(usedBreakSeconds);
    return session;
  }
};

}  // namespace murvi::testing
