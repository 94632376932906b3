/*
 * Resolves an identifier to its catalogue entry during construction; the strategy keeps a
 * reference, so the entry must outlive it.
 */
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

}  // namespace murvi
