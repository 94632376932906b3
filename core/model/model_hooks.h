#pragma once
// What the models need of the enforcement layer: the device-activity registry, the restriction
// store and the session end hook. The main program gives its store's container these hooks when
// it starts; core/model reaches them only through the container of a model's context, so the
// models stay testable on their own and each container (each test's too) carries its own.
// A hook left empty does nothing (and a schedule then counts as registered), as do the hooks of
// a model in no context or of a container given none.

#include <functional>

#include "core/model/blocking_session_lifecycle_context.h"

namespace platform::data {
class ModelContainer;
class ModelContext;
}  // namespace platform::data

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

  // Gives the models of every context of `container` these hooks, in place of any given before.
  static void install(platform::data::ModelContainer& container, ModelHooks hooks);
  // The hooks of the container `context` belongs to; empty ones for no context.
  static const ModelHooks& of(const platform::data::ModelContext* context);
};

}  // namespace murvi
