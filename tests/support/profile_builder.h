#pragma once
// The profile a test starts from: named, started by hand and at once (no start settings are
// asked), everything else at the declared defaults; `setup` sets what the test is about.
// The one place tests make profiles, so that a new field or default is taken up everywhere.
//
//   auto work = test::addProfile(context(), "Deep Work");
//   auto timed = test::addProfile(context(), "Timed", [](auto& p) { p.order = 2; });

#include <functional>
#include <string>

#include "core/model/blocked_profiles.h"
#include "platform/data/model_context.h"

namespace murvi::test {

using ProfileSetup = std::function<void(BlockedProfiles::Parameters&)>;

inline BlockedProfiles::Parameters profileParameters(const std::string& name,
                                                     const ProfileSetup& setup = nullptr) {
  BlockedProfiles::Parameters p;
  p.name = name;
  p.blockingStrategyId = "ManualBlockingStrategy";
  p.askForStartSettings = false;
  if (setup) setup(p);
  return p;
}

// Not inserted into any context.
inline BlockedProfiles::Ptr makeProfile(const std::string& name,
                                        const ProfileSetup& setup = nullptr) {
  return BlockedProfiles::create(profileParameters(name, setup));
}

// Inserted into `context` and saved.
inline BlockedProfiles::Ptr addProfile(platform::data::ModelContext& context,
                                       const std::string& name,
                                       const ProfileSetup& setup = nullptr) {
  auto profile = makeProfile(name, setup);
  context.insert(profile);
  context.save();
  return profile;
}

}  // namespace murvi::test
