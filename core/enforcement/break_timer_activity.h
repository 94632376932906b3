#pragma once
// A break: while its interval runs the shields are lifted (strict mode keeps app removal
// denied); its end restores them and ends the break in the running session.

#include "core/enforcement/timer_activity.h"

namespace murvi {

class BreakTimerActivity : public TimerActivity {
 public:
  static constexpr const char* kId = "BreakScheduleActivity";

  using TimerActivity::start;
  using TimerActivity::stop;
  std::string id() const override { return kId; }
  void start(const SharedData::ProfileSnapshot& profile) override;
  void stop(const SharedData::ProfileSnapshot& profile) override;

 private:
  static const platform::foundation::Logger& log();
};

}  // namespace murvi
