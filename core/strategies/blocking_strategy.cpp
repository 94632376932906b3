#include "core/strategies/blocking_strategy.h"

#include <stdexcept>

namespace murvi {

namespace {
const StrategyCatalogueEntry& catalogueEntry(std::string_view id) {
  const auto* e = StrategyCatalogue::find(id);
  if (!e) throw std::out_of_range("No blocking strategy " + std::string(id));
  return *e;
}
}  // namespace

BlockingStrategy::BlockingStrategy(std::string_view id) : entry_(catalogueEntry(id)) {}

SessionActionButton BlockingStrategy::sessionActionButton(bool isPaused, bool canStop) const {
  if (canStop) {
    if (!hasPauseMode()) return {"Stop", "stop.fill", std::nullopt};
    if (!isPaused) return {"Pause", "pause.fill", "PauseStickerIcon"};
    return {"End", "stop.fill", std::nullopt};
  }
  if (hasPauseMode() && !isPaused) return {"Pause Locked", "lock.fill", std::nullopt};
  return {"Stop Locked", "lock.fill", std::nullopt};
}

}  // namespace murvi
