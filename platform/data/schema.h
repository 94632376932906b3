#pragma once
// The description of the persistent models a container stores: one entity per model class,
// its properties in declaration order with their types, defaults and options, and the indexes
// the store keeps for the fetches that must stay fast.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/stored_value.h"

namespace platform::data {

class PersistentModel;

enum class AttributeType {
  boolean,  // INTEGER 0/1
  integer,  // INTEGER
  real,     // REAL
  date,     // REAL, seconds since the reference date
  text,     // TEXT
  uuid,     // TEXT, upper-case UUID text
  data,     // BLOB
  codable,  // TEXT, the value's JSON
  toOne,    // TEXT, the unique identifier of the related object
  toMany,   // no column: the objects whose `inverse` points here
};

enum class DeleteRule { nullify };

struct Property {
  std::string name;
  AttributeType type = AttributeType::text;
  bool isOptional = false;
  std::optional<StoredValue> defaultValue;  // none: no default in the schema
  bool isUnique = false;
  // Relationships: the related entity; for toMany, the toOne property of that entity that
  // holds the link (the relationship then reads what the related side stores).
  std::string destination;
  std::string inverse;
  DeleteRule deleteRule = DeleteRule::nullify;

  // Builders, so a model's description reads as a list: attribute("order", integer).defaultsTo(0).
  static Property attribute(std::string name, AttributeType type) {
    Property p;
    p.name = std::move(name);
    p.type = type;
    return p;
  }
  static Property toOneLink(std::string name, std::string destination) {
    Property p = attribute(std::move(name), AttributeType::toOne);
    p.destination = std::move(destination);
    return p;
  }
  static Property toManyLink(std::string name, std::string destination, std::string inverse) {
    Property p = attribute(std::move(name), AttributeType::toMany);
    p.destination = std::move(destination);
    p.inverse = std::move(inverse);
    return p;
  }
  Property optional() && {
    isOptional = true;
    return std::move(*this);
  }
  Property unique() && {
    isUnique = true;
    return std::move(*this);
  }
  Property defaultsTo(StoredValue value) && {
    defaultValue = std::move(value);
    return std::move(*this);
  }

  bool isRelationship() const {
    return type == AttributeType::toOne || type == AttributeType::toMany;
  }
  bool hasColumn() const { return type != AttributeType::toMany; }
  bool operator==(const Property&) const = default;
};

struct Index {
  std::string name;
  std::vector<std::string> properties;
  // A partial index: only rows for which this SQL condition holds (for example the running
  // sessions among years of ended ones).
  std::string where;
};

struct EntityDescription {
  std::string name;
  std::vector<Property> properties;
  std::vector<Index> indexes;

  // Position of a property by name; throws std::out_of_range for an unknown name.
  std::size_t propertyIndex(const std::string& name) const;
  // The unique property that identifies an object to its relationships; none when absent.
  std::optional<std::size_t> uniqueProperty() const;
};

// The set of models of one container, with the version of the shape it describes. A store
// written with a lower version is brought up to this one when opened for writing: new tables,
// new columns with their defaults and new indexes are added; nothing stored is dropped.
class Schema {
 public:
  struct Entity {
    // The model's own description, which lives as long as the program: a schema is made for
    // every container opened, and copying the descriptions was most of the making.
    const EntityDescription& description;
    // Builds an object holding the declared defaults, into which a stored row is adopted.
    std::function<std::shared_ptr<PersistentModel>()> makeForRestore;
  };

  Schema(int version, std::vector<Entity> entities);

  // Schema::of<BlockedProfileSession, BlockedProfiles>(1): each model supplies
  // `static const EntityDescription& entityDescription()` and a restore constructor.
  template <class... Models>
  static Schema of(int version) {
    return Schema(version, {Entity{Models::entityDescription(), [] {
                                     return std::static_pointer_cast<PersistentModel>(
                                         Models::makeForRestore());
                                   }}...});
  }

  int version() const { return version_; }
  const std::vector<Entity>& entities() const { return entities_; }
  // Throws std::out_of_range for a model the schema does not hold.
  const Entity& entity(const std::string& name) const;

 private:
  int version_;
  std::vector<Entity> entities_;
};

}  // namespace platform::data
