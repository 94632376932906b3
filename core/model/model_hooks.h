#pragma once
// What the models need of the enforcement layer: the device-activity registry, the restriction
// store and the session end hook. The main program connects these to core/enforcement when it
// starts; core/model reaches it only through these hooks, so the models stay testable on their own.
// A hook left empty does nothing (and a schedule then counts as registered).

#include <functional>

#include "core/model/blocking_session_lifecycle_context.h"

namespace murvi {

class BlockedProfiles;

struct ModelHooks {
  // Stops the profile's daily schedule activity (named by the profile's UUID).
  std::function<void(const BlockedProfiles&)> removeScheduleTimerActivity;
  // Whether the system monitors an activity named by the profile's UUID.
  std::function<bool(const BlockedProfiles&)> hasActiveScheduleTimerActivity;
  // Deleting the profile of a running session: lift what the session stop lifts (every
  // restriction) and stop the profile's strategy-timer, break and pause intervals, so nothing
  // of a session that no longer exists stays in force.
  std::function<void(const BlockedProfiles&)> liftRunningSessionEffects;
  // A session has ended: the enforcement layer's end-of-session bookkeeping (temporary-access
  // grants). Runs before the session's end is recorded and must not throw.
  std::function<void(const BlockingSessionLifecycleContext&)> sessionEnded;

  // The process's hooks. Tests replace them and put them back.
  static ModelHooks& shared();
};

}  // namespace murvi
