#pragma once
// The base of every persistent model class: the backing values of one object (one per stored
// property, in declaration order), its place in a model context, relationship links, and the
// observation hooks. A model class adds typed getters and setters over these values.
//
// Observation: every read through `value` reports an access to the thread's access observer
// (so a screen learns which objects and fields it read), and every write through `setValue`
// emits `didChange` with the property's position, even when the value is the same. Objects
// compare by identity, as the platform's models do: no field takes part in equality.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/schema.h"
#include "platform/data/signal.h"
#include "platform/data/stored_value.h"

namespace platform::data {

class ModelContext;

class PersistentModel : public std::enable_shared_from_this<PersistentModel> {
 public:
  virtual ~PersistentModel();
  PersistentModel(const PersistentModel&) = delete;
  PersistentModel& operator=(const PersistentModel&) = delete;

  const EntityDescription& entity() const { return *entity_; }
  // The context the object was inserted into or fetched from; null while detached.
  ModelContext* modelContext() const { return context_; }
  // The store's row identifier; 0 until the object has been saved.
  std::int64_t persistentIdentifier() const { return rowId_; }
  bool isDeleted() const { return isDeleted_; }

  // The raw backing value, without reporting an access (predicates and the store use it).
  const StoredValue& storedValue(std::size_t property) const { return values_.at(property); }

  // Called with the property's position after every write of a persisted property.
  Connection observe(std::function<void(std::size_t property)> callback);

  // While alive, reports every observed read on this thread (nested scopes stack).
  class AccessScope {
   public:
    explicit AccessScope(std::function<void(const PersistentModel&, std::size_t)> observer);
    ~AccessScope();
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;

   private:
    std::function<void(const PersistentModel&, std::size_t)> observer_;
    AccessScope* previous_;
  };

 protected:
  // Writes the declared defaults (absent where the schema declares none).
  explicit PersistentModel(const EntityDescription& entity);

  const StoredValue& value(std::size_t property) const;
  void setValue(std::size_t property, StoredValue value);

  // Relationships. A to-one link stores the related object's unique identifier; linking a
  // detached object to one that lives in a context inserts it into that context, as the
  // platform does for related objects.
  std::shared_ptr<PersistentModel> relatedObject(std::size_t property) const;
  void setRelatedObject(std::size_t property, const std::shared_ptr<PersistentModel>& target);
  // A to-many relationship: the objects whose inverse link points at this one, unsaved
  // changes of the context included; for a detached object, those linked to it so far.
  std::vector<std::shared_ptr<PersistentModel>> relatedObjects(std::size_t property) const;

 private:
  friend class ModelContext;
  void reportAccess(std::size_t property) const;
  void adopt(std::vector<StoredValue> values, bool notify);

  const EntityDescription* entity_;
  std::vector<StoredValue> values_;
  ModelContext* context_ = nullptr;
  std::int64_t rowId_ = 0;
  std::uint64_t insertionSequence_ = 0;
  bool isDeleted_ = false;
  bool isPendingInsert_ = false;
  bool hasUnsavedChanges_ = false;
  // Resolved to-one links, by property position (resolved lazily after a fetch).
  mutable std::vector<std::shared_ptr<PersistentModel>> links_;
  // Objects linked to this one while it was detached, by to-many property position.
  std::vector<std::vector<std::weak_ptr<PersistentModel>>> detachedRelated_;
  std::unique_ptr<Signal<std::size_t>> didChange_;
};

}  // namespace platform::data
