#pragma once
// App entities and the queries through which the system finds them.
//
// An entity type `E` is a plain value the app defines with:
//   using ID = ...;                 // UUID or std::string
//   ID id;
//   DisplayRepresentation displayRepresentation() const;
//   static TypeDisplayRepresentation typeDisplayRepresentation();
//   static std::unique_ptr<EntityQuery<E>> defaultQuery();
//   to_json(Json&, const E&)        // how the entity travels as an intent's value
// and, when it offers properties to later steps of a shortcut,
//   static std::vector<EntityPropertyDescription> properties();
// The system asks the query for entities by identifier, by text (string queries) and for
// suggestions; when an intent's parameter arrives as text, `resolveEntity` turns it into one
// entity the way the system resolves a parameter.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/intents/string_comparator.h"

namespace platform::intents {

struct DisplayRepresentation {
  std::string title;
  std::optional<std::string> subtitle;
  bool operator==(const DisplayRepresentation&) const = default;
};

struct TypeDisplayRepresentation {
  std::string name;
  bool operator==(const TypeDisplayRepresentation&) const = default;
};

// One property of an entity as Shortcuts offers it: its title, and the key of its value in the
// entity's JSON form.
struct EntityPropertyDescription {
  std::string key;
  std::string title;
  bool operator==(const EntityPropertyDescription&) const = default;
};

// An entity type as Shortcuts shows it: its name and its properties, in declaration order.
struct EntityTypeDescription {
  std::string name;
  std::vector<EntityPropertyDescription> properties;
  bool operator==(const EntityTypeDescription&) const = default;
};

template <class Entity>
EntityTypeDescription entityTypeDescription() {
  EntityTypeDescription description{Entity::typeDisplayRepresentation().name, {}};
  if constexpr (requires { Entity::properties(); }) description.properties = Entity::properties();
  return description;
}

template <class Entity>
class EntityQuery {
 public:
  using ID = typename Entity::ID;
  virtual ~EntityQuery() = default;

  // The entities with these identifiers; unknown identifiers are simply absent.
  virtual std::vector<Entity> entitiesFor(const std::vector<ID>& identifiers) = 0;
  // What the system offers before the user types anything; the framework's default is none.
  virtual std::vector<Entity> suggestedEntities() { return {}; }
};

// A query that can also find entities by what the user typed or said.
template <class Entity>
class EntityStringQuery : public EntityQuery<Entity> {
 public:
  virtual std::vector<Entity> entitiesMatching(const std::string& text) = 0;
};

// A parameter value that could not be turned into what the intent declares.
class ParameterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The common way to find entities by name, in two passes over the entities in name order:
// the trimmed text must first equal a name ignoring case and diacritics (in the current locale);
// only when no name does, names that contain it count. An empty or blank text matches nothing and
// does not call `fetchInNameOrder`. The fetch's errors pass through.
template <class Entity, class Fetch, class NameOf>
std::vector<Entity> matchEntitiesByName(const std::string& text, Fetch&& fetchInNameOrder,
                                        NameOf&& nameOf) {
  const auto trimmed = trimmingWhitespaceAndNewlines(text);
  if (trimmed.empty()) return {};
  std::vector<Entity> entities = fetchInNameOrder();
  const StringComparator comparator;
  std::vector<Entity> matches;
  for (const auto& entity : entities) {
    if (comparator.equalIgnoringCaseAndDiacritics(nameOf(entity), trimmed)) {
      matches.push_back(entity);
    }
  }
  if (!matches.empty()) return matches;
  for (const auto& entity : entities) {
    if (comparator.localizedStandardContains(nameOf(entity), trimmed)) matches.push_back(entity);
  }
  return matches;
}

namespace detail {
inline std::optional<foundation::UUID> parseIdentifier(const std::string& text,
                                                       const foundation::UUID*) {
  return foundation::UUID::fromString(text);
}
inline std::optional<std::string> parseIdentifier(const std::string& text, const std::string*) {
  return text;
}
}  // namespace detail

// The entity a parameter's text stands for: its identifier first, then (for string queries)
// the one entity that the text finds. Throws ParameterError when it finds none or several; the
// system would ask the user then, and here there is nobody to ask.
template <class Entity>
Entity resolveEntity(const std::string& text) {
  using ID = typename Entity::ID;
  auto query = Entity::defaultQuery();
  if (auto id = detail::parseIdentifier(text, static_cast<const ID*>(nullptr))) {
    auto found = query->entitiesFor({*id});
    if (!found.empty()) return found.front();
  }
  const auto typeName = Entity::typeDisplayRepresentation().name;
  if (auto* strings = dynamic_cast<EntityStringQuery<Entity>*>(query.get())) {
    auto found = strings->entitiesMatching(text);
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
      std::string names;
      for (const auto& entity : found) {
        names += (names.empty() ? "" : ", ") + entity.displayRepresentation().title;
      }
      throw ParameterError("More than one " + typeName + " matches \"" + text + "\": " + names +
                           ".");
    }
  }
  throw ParameterError("No " + typeName + " matches \"" + text + "\".");
}

// The titles of the entities the type's query suggests, in its order.
template <class Entity>
std::vector<std::string> suggestedTitles() {
  std::vector<std::string> titles;
  for (const auto& entity : Entity::defaultQuery()->suggestedEntities()) {
    titles.push_back(entity.displayRepresentation().title);
  }
  return titles;
}

}  // namespace platform::intents
