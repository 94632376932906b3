#pragma once
// The timer strategies ("NFC + Timer", "QR/Barcode + Timer", "Timer + Manual"): a session of a
// chosen length, started from the app. The strategy registers the strategy-timer interval; the
// monitor extension applies the restrictions when it starts and ends the session when it ends.
// Stopping early needs a code of the strategy's kind, or nothing for "Timer + Manual".

#include <memory>

#include "core/strategies/blocking_session_sequences.h"
#include "core/strategies/strategy_code_reader.h"

namespace murvi {

class TimerBlockingStrategy : public BlockingSessionSequences {
 public:
  static constexpr const char* kNoDurationMessage = "No timer duration specified for this profile";
  static constexpr const char* kTimerFailedMessage = "Failed to start the timer for this profile.";

  // Starts at once when the profile has settings and does not ask for them; otherwise returns
  // the duration sheet, whose choice is stored before the start.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // Registers the strategy timer, then creates the session. A profile without settings, or an
  // interval the system refuses, is reported through `onErrorMessage` and nothing is started:
  // a session without its interval would never be restricted nor end.
  void startBlockingWithSettings(platform::data::ModelContext& context,
                                 const BlockedProfiles::Ptr& profile,
                                 std::optional<bool> forceStart);
  // Early stop: a code checked against the profile's items of the strategy's kind, or (without
  // a code reader) the stop sequence at once.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;

  NFCScannerUtil* nfcScanner() const { return reader_ ? reader_->nfcScanner() : nullptr; }

 protected:
  // No `codeType`: the session is stopped with the stop button.
  TimerBlockingStrategy(std::string_view id,
                        std::optional<PhysicalUnblockItem::PhysicalUnblockType> codeType);

  // The duration sheet, its choice carried on with `forceStart`.
  std::optional<StrategySheet> startBlockingAsking(platform::data::ModelContext& context,
                                                   const BlockedProfiles::Ptr& profile,
                                                   std::optional<bool> forceStart);
  // The session's tag: the strategy's own identifier unless a member says otherwise.
  virtual std::string sessionTag(const BlockedProfiles& profile) const;

 private:
  // Registers the profile's strategy-timer interval; false when the system refused it.
  static bool registerStrategyTimer(const BlockedProfiles& profile);

  std::unique_ptr<StrategyCodeReader> reader_;
};

}  // namespace murvi
