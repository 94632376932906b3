#pragma once
// The pause-timer strategies ("NFC + Pause Timer", "QR/Barcode + Pause Timer"): a session
// started from the app; the first accepted code pauses it for the profile's pause length (the
// monitor extension lifts and restores the shields), a code during the pause ends it.

#include "core/strategies/blocking_session_sequences.h"
#include "core/strategies/strategy_code_reader.h"

namespace murvi {

class PauseTimerBlockingStrategy : public BlockingSessionSequences {
 public:
  static constexpr const char* kPauseFailedPrefix = "Failed to start the pause: ";

  // Starts at once when the profile has settings and does not ask for them; otherwise returns
  // the pause-length sheet, whose choice is stored before the start. Never needs a code.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // The start sequence with the strategy's own identifier as tag; reports `started`.
  void startBlockingWithSettings(platform::data::ModelContext& context,
                                 const BlockedProfiles::Ptr& profile,
                                 std::optional<bool> forceStart);
  // Reads a code. Whether it pauses or ends the session is decided now, by the pause running
  // at this moment, even if the pause ends before the code is read. A pause the system refuses
  // to register is reported through `onErrorMessage` instead of `paused`.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;

  NFCScannerUtil* nfcScanner() const { return reader_.nfcScanner(); }

 protected:
  PauseTimerBlockingStrategy(std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type);

 private:
  void pause(const BlockedProfiles& profile);

  StrategyCodeReader reader_;
};

}  // namespace murvi
