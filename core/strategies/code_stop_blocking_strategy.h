#pragma once
// The strategies that need a code both to start and to stop ("NFC Tags", "QR Code/Barcode"):
// the code read at the start becomes the session's tag, and a stop needs one of the profile's
// unlock items of the strategy's kind or, when it has none, that same code again.

#include "core/strategies/blocking_session_sequences.h"
#include "core/strategies/strategy_code_reader.h"

namespace murvi {

class CodeStopBlockingStrategy : public BlockingSessionSequences {
 public:
  // Reads a code (NFC: no sheet; QR: the camera sheet), then starts with the code as tag.
  std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                             std::shared_ptr<BlockedProfiles> profile,
                                             std::optional<bool> forceStart) override;
  // Reads a code and stops when it is accepted; refusals go to `onErrorMessage`.
  std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context,
      std::shared_ptr<BlockedProfileSession> session) override;

  NFCScannerUtil* nfcScanner() const { return reader_.nfcScanner(); }

 protected:
  CodeStopBlockingStrategy(std::string_view id, PhysicalUnblockItem::PhysicalUnblockType type);

 private:
  void stopWithCode(platform::data::ModelContext& context,
                    const BlockedProfileSession::Ptr& session, const std::string& code);

  StrategyCodeReader reader_;
};

}  // namespace murvi
