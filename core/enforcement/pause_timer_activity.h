#pragma once
// A pause: its interval's start lifts the shields and records the pause start in the running
// session; its end restores them and records the pause end.

#include "core/enforcement/timer_activity.h"

namespace murvi {

class PauseTimerActivity : public TimerActivity {
 public:
  static constexpr const char* kId = "PauseScheduleActivity";

  using TimerActivity::start;
  using TimerActivity::stop;
  std::string id() const override { return kId; }
  void start(const SharedData::ProfileSnapshot& profile) override;
  void stop(const SharedData::ProfileSnapshot& profile) override;

 private:
  static const platform::foundation::Logger& log();
};

}  // namespace murvi
