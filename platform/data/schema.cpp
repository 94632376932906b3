/*
 * Finds properties and models by scanning in declaration order, so the first match wins and a
 * returned position indexes straight into `properties`.
 */
#include "platform/data/schema.h"

#include <stdexcept>

namespace platform::data {

std::size_t EntityDescription::propertyIndex(const std::string& property) const {
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i].name == property) return i;
  }
  throw std::out_of_range("No property " + property + " in " + name);
}

// Later unique properties are ignored: flags false, true, true give 1.
std::optional<std::size_t> EntityDescription::uniqueProperty() const {
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i].isUnique) return i;
  }
  return std::nullopt;
}

Schema::Schema(int version, std::vector<Entity> entities)
    : version_(version), entities_(std::move(entities)) {}

// The reference points into `entities_`, so it must not outlive the schema.
const Schema::Entity& Schema::entity(const std::string& name) const {
  for (const auto& e : entities_) {
    if (e.description.name == name) return e;
  }
  throw std::out_of_range("The schema has no model " + name);
}

}  // namespace platform::data
