#pragma once
// The end of a timer session: its interval's start applies the restrictions the timer
// strategy left to it, its end lifts them and ends the session.

#include "core/enforcement/timer_activity.h"

namespace murvi {

class StrategyTimerActivity : public TimerActivity {
 public:
  static constexpr const char* kId = "StrategyTimerActivity";

  using TimerActivity::start;
  using TimerActivity::stop;
  std::string id() const override { return kId; }
  void start(const SharedData::ProfileSnapshot& profile) override;
  void stop(const SharedData::ProfileSnapshot& profile) override;

 private:
  static const platform::foundation::Logger& log();
};

}  // namespace murvi
