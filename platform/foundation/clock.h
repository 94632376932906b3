#pragma once
// The device clock: one "now" for every process of a device, kept in clock.json in the
// device directory. It runs with real time, real time plus an offset, or frozen (tests).

#include "platform/foundation/date.h"

namespace platform::foundation {

class Clock {
 public:
  enum class Mode { real, offset, frozen };
  struct State {
    Mode mode = Mode::real;
    double offsetSeconds = 0;  // offset mode: added to real time
    Date frozenAt;             // frozen mode: the time that "now" stays at
    bool operator==(const State&) const = default;
  };

  static Date now();
  static State state();

  // Each change is written atomically; every process sees it at its next read.
  static void freeze(Date at);
  // Frozen: moves the frozen time. Otherwise: grows the offset, so time keeps running.
  static void advance(double seconds);
  // Frozen: moves the frozen time to `at`. Otherwise: runs on from `at`.
  static void set(Date at);
  static void useReal();
  // Frozen at the current time.
  static void freezeNow() { freeze(now()); }

  // The system's real time, for the few places that must not follow the device clock.
  static Date realNow();
};

// For tests: freezes the device clock at a time and restores the previous state on exit.
class ScopedFrozenClock {
 public:
  explicit ScopedFrozenClock(Date at);
  ~ScopedFrozenClock();
  ScopedFrozenClock(const ScopedFrozenClock&) = delete;
  ScopedFrozenClock& operator=(const ScopedFrozenClock&) = delete;

 private:
  Clock::State previous_;
};

}  // namespace platform::foundation
