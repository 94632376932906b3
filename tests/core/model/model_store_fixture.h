#pragma once
// A fresh device with a frozen clock, UTC, and an open model store for each test.

#include <gtest/gtest.h>

#include <memory>

#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_hooks.h"
#include "core/model/model_schema.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "tests/support/device_fixture.h"
#include "tests/support/profile_builder.h"

namespace murvi::testing {

namespace foundation = platform::foundation;
using foundation::Date;

// 2025-01-06 10:00:00 UTC, a Monday.
inline constexpr double kMonday10 = 757850400;

inline Date at(int hour, int minute = 0, int second = 0, int dayOffset = 0) {
  return Date(kMonday10 + dayOffset * 86400.0 + (hour - 10) * 3600.0 + minute * 60.0 + second);
}

class ModelStoreTest : public DeviceFixture {
 protected:
  ModelStoreTest() : DeviceFixture(at(10), "UTC") {}
  std::unique_ptr<platform::data::ModelContainer> container = openModelContainer();
  ~ModelStoreTest() override { foundation::RunLoop::main().reset(); }

  platform::data::ModelContext& context() { return container->mainContext(); }

  BlockedProfiles::Ptr addProfile(const std::string& name,
                                  const std::string& strategy = "ManualBlockingStrategy") {
    // Inserted, not saved: the tests see which saves the code under test makes.
    auto profile = test::makeProfile(name, [&](auto& p) {
      p.blockingStrategyId = strategy;
      p.askForStartSettings = true;
    });
    context().insert(profile);
    return profile;
  }
};

}  // namespace murvi::testing
