#pragma once
// The device the whole-program benchmarks start from: past the introduction, Screen Time
// allowed, `profiles` manual profiles on the home screen and, with `session`, the first one's
// session running. Prepared in a child process, so that the benchmark keeps no store of the
// device open.

#include <string>

#include "bench/child_process.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "platform/app/authorization_center.h"
#include "platform/foundation/user_defaults.h"

namespace murvi::bench {

inline bool prepareHomeScreenDevice(int profiles, bool session) {
  return inChildProcess([profiles, session] {
    platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
    platform::foundation::UserDefaults::standard().set("showIntroScreen", false);
    auto container = openModelContainer();
    auto& context = container->mainContext();
    BlockedProfiles::Ptr first;
    for (int i = 0; i < profiles; ++i) {
      BlockedProfiles::Parameters p;
      p.name = "Profile " + std::to_string(i + 1);
      p.blockingStrategyId = "ManualBlockingStrategy";
      p.askForStartSettings = false;
      p.order = i;
      auto profile = BlockedProfiles::create(p);
      context.insert(profile);
      if (!first) first = profile;
    }
    if (session && first) context.insert(BlockedProfileSession::create("bench", first, false));
    context.save();
    return true;
  });
}

}  // namespace murvi::bench
