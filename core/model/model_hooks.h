#pragma once
// What the profile operations need of the enforcement layer: the device-activity registry and
// the restriction store. The main program connects these to core/enforcement when it starts;
// core/model reaches it only through these hooks, so the models stay testable on their own. A hook
// left empty does nothing (and a schedule then counts as registered).

#include <functional>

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

  // The process's hooks. Tests replace them and put them back.
  static ModelHooks& shared();
};

}  // namespace murvi
