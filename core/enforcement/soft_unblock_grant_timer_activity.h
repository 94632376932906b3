#pragma once
// A temporary-access grant: while its interval runs, the granted app or category is let
// through; when it ends, the expired grant is removed and the shields are written again with
// the grants that remain.

#include <optional>

#include "core/enforcement/timer_activity.h"
#include "core/model/soft_unblock_grant.h"

namespace murvi {

class SoftUnblockGrantTimerActivity : public TimerActivity {
 public:
  static constexpr const char* kId = "SoftUnblockGrantTimerActivity";

  std::string id() const override { return kId; }
  // Without a name there is no grant to find: only an error line.
  void start(const SharedData::ProfileSnapshot& profile) override;
  void stop(const SharedData::ProfileSnapshot& profile) override;
  void start(const SharedData::ProfileSnapshot& profile,
             const platform::screentime::DeviceActivityName& name) override;
  void stop(const SharedData::ProfileSnapshot& profile,
            const platform::screentime::DeviceActivityName& name) override;
  // The profile of the grant the name carries, as upper-case UUID text; empty when the name
  // does not parse.
  std::string profileId(const platform::screentime::DeviceActivityName& name) const override;

  // The grant the name carries, while it belongs to the stored temporary-access session.
  static std::optional<SoftUnblockGrant> grant(
      const platform::screentime::DeviceActivityName& name);

  // Writes the profile's shields again with the grants still in force, unless a break or
  // pause of its running session has lifted them.
  void refreshRestrictions(const SharedData::ProfileSnapshot& profile);

 private:
  static void removeGrant(const SoftUnblockGrant& grant);
  static const platform::foundation::Logger& log();
};

}  // namespace murvi
