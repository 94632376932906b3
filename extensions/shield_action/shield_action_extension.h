#pragma once
// Answers the blocking screen's buttons. Its one piece of work is the temporary-access grant:
// the primary button over an app or category, while a temporary-access session runs, records
// a timed open and starts its interval, after which the monitor lifts the shield. Every press
// closes the shielded app.

#include <cstdint>

#include "core/model/shared_data.h"
#include "core/model/soft_unblock_resource.h"
#include "platform/foundation/log.h"
#include "platform/screentime/shield_action_delegate.h"

namespace murvi {

class ShieldActionExtension : public platform::screentime::ShieldActionDelegate {
 public:
  static const platform::foundation::Logger& logger();

  void handle(platform::screentime::ShieldAction action,
              const platform::screentime::ApplicationToken& token, Completion completion) override;
  void handle(platform::screentime::ShieldAction action,
              const platform::screentime::WebDomainToken& token, Completion completion) override;
  void handle(platform::screentime::ShieldAction action,
              const platform::screentime::ActivityCategoryToken& token,
              Completion completion) override;

  static void handlePrimaryButton(platform::screentime::ShieldAction action,
                                  const SoftUnblockResource& resource,
                                  const Completion& completion);
  // Whether the profile shields the item: only a shielded item may spend an open.
  static bool restricts(const SharedData::ProfileSnapshot& snapshot,
                        const SoftUnblockResource& resource);
  // The length of one open in seconds, 300...3600; 900 without readable settings.
  static std::int64_t accessSeconds(const SharedData::ProfileSnapshot& snapshot);
};

}  // namespace murvi
