#pragma once
// The strategies that start from a button in the app and stop only with a code ("NFC + Manual",
// "QR/Barcode + Manual"): any code of the strategy's kind stops the session, unless the profile
// lists unlock items of that kind ("Strict Unlocks"), in which case only those do.

#include "core/strategies/blocking_session_sequences.h"
#include "core/strategies/strategy_code_reader.h"

namespace murvi {

class ManualStartCodeStopStrategy : public BlockingSessionSequences {
 public:
  // Starts at once with the manual strategy's tag "ManualBlockingStrategy"; no sheet.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // Reads a code (NFC: no sheet; QR: the camera sheet) and stops when it is accepted.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;

  NFCScannerUtil* nfcScanner() const { return reader_.nfcScanner(); }

 protected:
  ManualStartCodeStopStrategy(std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type);

 private:
  StrategyCodeReader reader_;
};

}  // namespace murvi
