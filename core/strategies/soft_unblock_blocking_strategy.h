#pragma once
// The temporary-access strategies ("Temporary Access + NFC", "Temporary Access + QR"): the
// profile's apps are blocked, but a few short opens are allowed; a code ends the session. The
// strategy only stores the allowance settings and starts and stops the session: the start hook
// turns the settings into the session's allowance, and the shield extensions make the grants.

#include "core/strategies/blocking_session_sequences.h"
#include "core/strategies/strategy_code_reader.h"

namespace murvi {

class SoftUnblockBlockingStrategy : public BlockingSessionSequences {
 public:
  static constexpr const char* kSettingsSaveFailedMessage =
      "Failed to save the temporary access settings.";

  // Starts at once when the profile has settings and does not ask for them; otherwise returns
  // the settings sheet. Settings chosen there start a session only once they are saved.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // Reads a code; one of the profile's items of the strategy's kind, or any code when it has
  // none, ends the session.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;

  NFCScannerUtil* nfcScanner() const { return reader_.nfcScanner(); }

 protected:
  SoftUnblockBlockingStrategy(std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type);

 private:
  // The start sequence with the restrictions applied last, after the start hook has stored the
  // session's allowance.
  void startSession(platform::data::ModelContext& context, const BlockedProfiles::Ptr& profile,
                    std::optional<bool> forceStart);
  // "This NFC tag can't stop this profile." and the QR form.
  std::string refusalText() const;

  StrategyCodeReader reader_;
};

}  // namespace murvi
