#pragma once
// What the twelve strategies share: the start sequence (restrictions, session, shared running
// session, start hook, insert), the stop sequence (end, save, lift, report), the reports to the
// session controller, the physical-unlock check of a scanned code and the storing of start
// settings chosen in a sheet. Each strategy class adds only how its sessions begin and end.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/enforcement/app_blocker_util.h"
#include "core/model/blocked_profile_session.h"
#include "core/model/blocked_profiles.h"
#include "core/strategies/blocking_strategy.h"
#include "core/strategies/strategy_code_reader.h"
#include "platform/data/model_context.h"
#include "platform/foundation/data.h"

namespace murvi {

class BlockingSessionSequences : public BlockingStrategy {
 public:
  AppBlockerUtil& appBlocker() { return appBlocker_; }

 protected:
  explicit BlockingSessionSequences(std::string_view id);

  // When the start sequence writes the profile's restrictions.
  enum class Restrictions {
    beforeSession,  // first of all (the manual order)
    afterInsert,    // last, once the start hook has stored the session's allowance
    none,           // never: an interval's start handler applies them
  };
  // Runs the start sequence and returns the new session, inserted but not saved. Reports
  // nothing: the caller reports `started` once its own steps are done.
  BlockedProfileSession::Ptr runStartSequence(platform::data::ModelContext& context,
                                              const BlockedProfiles::Ptr& profile,
                                              const std::string& tag,
                                              std::optional<bool> forceStart,
                                              Restrictions restrictions);

  enum class SaveFailure { ignore, report };
  // Ends the session, saves, lifts every restriction and reports `ended` with the profile.
  // With `report`, a failed save is told as "Failed to save the completed session." first.
  void runStopSequence(platform::data::ModelContext& context,
                       const BlockedProfileSession::Ptr& session, SaveFailure saveFailure);

  // False (after reporting `refusalText`) when the profile lists items of `type` and `code`
  // matches none of them. A profile without items of that kind accepts every code.
  bool acceptsPhysicalCode(const BlockedProfiles& profile, const std::string& code,
                           PhysicalUnblockItem::PhysicalUnblockType type,
                           const std::string& refusalText);

  // Reads a code to end `session` and calls `onAccepted` when the profile's unlock items of the
  // reader's kind accept it (any code when it has none). Refusals and failed camera scans go to
  // `onErrorMessage`. Returns the sheet to present, if any.
  std::optional<StrategySheet> readStopCode(const StrategyCodeReader& reader,
                                            const BlockedProfileSession::Ptr& session,
                                            StrategyCodeReader::Prompt prompt,
                                            std::string refusalText,
                                            std::function<void()> onAccepted);

  // Stores settings chosen in a start sheet: data, update time, shared snapshot, then a save
  // whose failure is ignored (the session starts with the values held in the context).
  static void storeStartSettings(platform::data::ModelContext& context, BlockedProfiles& profile,
                                 const platform::foundation::Data& data);

  void reportStatus(const SessionStatus& status) const;
  void reportError(const std::string& message) const;

  // Wraps a callback handed to a sheet or the NFC reader so that it does nothing once this
  // strategy is gone (a sheet may outlive a strategy built for one lookup).
  template <class... Args>
  std::function<void(Args...)> guarded(
      std::type_identity_t<std::function<void(Args...)>> body) const {
    return [alive = std::weak_ptr<const bool>(alive_), body = std::move(body)](Args... args) {
      if (alive.lock()) body(args...);
    };
  }

 private:
  AppBlockerUtil appBlocker_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace murvi
