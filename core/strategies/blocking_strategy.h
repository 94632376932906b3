#pragma once
// The interface every blocking strategy implements: what the screens show about it (taken from
// its catalogue entry), the two callbacks through which it reports to the session controller,
// and its start and stop operations. The strategies' own behaviour lives in their classes.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/model/strategy_catalogue.h"
#include "core/strategies/session_stop_action.h"
#include "core/strategies/strategy_sheet.h"

namespace platform::data {
class ModelContext;
}

namespace murvi {

class BlockedProfiles;
class BlockedProfileSession;

// What a strategy reports through `onSessionCreation`.
struct SessionStatus {
  struct Started {
    std::shared_ptr<BlockedProfileSession> session;
  };
  struct Ended {
    std::shared_ptr<BlockedProfiles> profile;
  };
  struct Paused {};
  std::variant<Started, Ended, Paused> value;

  static SessionStatus started(std::shared_ptr<BlockedProfileSession> session) {
    return {Started{std::move(session)}};
  }
  static SessionStatus ended(std::shared_ptr<BlockedProfiles> profile) {
    return {Ended{std::move(profile)}};
  }
  static SessionStatus paused() { return {Paused{}}; }
};

class BlockingStrategy {
 public:
  virtual ~BlockingStrategy() = default;
  BlockingStrategy(const BlockingStrategy&) = delete;
  BlockingStrategy& operator=(const BlockingStrategy&) = delete;

  const std::string& getIdentifier() const { return entry_.id; }
  const std::string& name() const { return entry_.name; }
  const std::string& description() const { return entry_.description; }
  const std::string& stickerImageName() const { return entry_.stickerImageName; }
  const std::string& color() const { return entry_.color; }
  BlockingStrategyPickerCategory pickerCategory() const { return entry_.pickerCategory; }
  bool usesNFC() const { return entry_.usesNFC; }
  bool usesQRCode() const { return entry_.usesQRCode; }
  bool hasTimer() const { return entry_.hasTimer; }
  bool hasPauseMode() const { return entry_.hasPauseMode; }
  bool startsManually() const { return entry_.startsManually; }
  bool requiresSameCodeToStop() const { return entry_.requiresSameCodeToStop; }
  bool allowsTimedBreaks() const { return entry_.allowsTimedBreaks; }
  bool supportsAllowMode() const { return entry_.supportsAllowMode; }
  bool isBeta() const { return entry_.isBeta; }
  bool isTemporaryAccess() const { return entry_.isTemporaryAccess; }
  const std::set<PresentationDetent>& startViewPresentationDetents() const {
    return entry_.startViewPresentationDetents;
  }
  std::vector<BlockingStrategyTag> tags() const { return entry_.tags(); }

  SessionActionButton sessionActionButton(bool isPaused, bool canStop) const {
    return murvi::sessionActionButton(entry_, isPaused, canStop);
  }

  // The sticker asset for any identifier (absent or unknown: "NFCStickerLogo").
  static std::string stickerImageName(const std::optional<std::string>& id) {
    return StrategyCatalogue::stickerImageName(id);
  }

  std::function<void(const SessionStatus&)> onSessionCreation;
  std::function<void(const std::string&)> onErrorMessage;

  // A sheet the caller must present, or none when the strategy acts by itself. The outcome
  // arrives through the two callbacks only.
  virtual std::optional<StrategySheet> startBlocking(platform::data::ModelContext& context,
                                                     std::shared_ptr<BlockedProfiles> profile,
                                                     std::optional<bool> forceStart) = 0;
  virtual std::optional<StrategySheet> stopBlocking(
      platform::data::ModelContext& context, std::shared_ptr<BlockedProfileSession> session) = 0;

 protected:
  // Throws std::out_of_range for an identifier that is not in the catalogue.
  explicit BlockingStrategy(std::string_view id);

 private:
  const StrategyCatalogueEntry& entry_;
};

}  // namespace murvi
