#pragma once
// The two hooks every session passes, wherever it starts or ends (a strategy in the main
// program, a schedule in the monitor extension). They never throw: a failure inside is
// absorbed so that a session's start or end always completes.

#include "core/model/blocking_session_lifecycle_context.h"

namespace murvi {

void runSessionStartedHook(const BlockingSessionLifecycleContext& context);
void runSessionEndedHook(const BlockingSessionLifecycleContext& context);

}  // namespace murvi
