/*
 * Holds each object's properties in a vector indexed by position, and passes reads and writes
 * through hooks around it. A read first reports to the thread's current access observer. A write
 * stores the value, then tells the context, then emits the change signal, so both see the new
 * value. A to-one link is kept as the target's unique value and resolved to an object on demand,
 * while a to-many link is worked out from the links pointing back.
 */
#include "platform/data/persistent_model.h"

#include <stdexcept>

#include "platform/data/model_container.h"

namespace platform::data {

namespace {
thread_local PersistentModel::AccessScope* currentScope = nullptr;
thread_local const std::function<void(const PersistentModel&, std::size_t)>* currentObserver =
    nullptr;
}  // namespace

PersistentModel::AccessScope::AccessScope(
    std::function<void(const PersistentModel&, std::size_t)> observer)
    : observer_(std::move(observer)), previous_(currentScope) {
  // Scopes form a stack through `previous_`, so they must end in reverse order of creation. The
  // observer pointer refers into this object, which must therefore stay alive while it is current.
  currentScope = this;
  currentObserver = &observer_;
}

PersistentModel::AccessScope::~AccessScope() {
  currentScope = previous_;
  currentObserver = previous_ ? &previous_->observer_ : nullptr;
}

// The link tables get one slot per property, whatever its type, so a position valid for `values_`
// is valid for them too.
PersistentModel::PersistentModel(const EntityDescription& entity)
    : entity_(&entity),
      links_(entity.properties.size()),
      detachedRelated_(entity.properties.size()) {
  values_.reserve(entity.properties.size());
  for (const auto& p : entity.properties) {
    values_.push_back(p.defaultValue.value_or(StoredValue{}));
  }
}

PersistentModel::~PersistentModel() = default;

Connection PersistentModel::observe(std::function<void(std::size_t)> callback) {
  if (!didChange_) didChange_ = std::make_unique<Signal<std::size_t>>();
  return didChange_->connect(std::move(callback));
}

void PersistentModel::reportAccess(std::size_t property) const {
  if (currentObserver) (*currentObserver)(*this, property);
}

const StoredValue& PersistentModel::value(std::size_t property) const {
  reportAccess(property);
  return values_.at(property);
}

void PersistentModel::setValue(std::size_t property, StoredValue value) {
  values_.at(property) = std::move(value);
  if (context_) context_->modelDidChange(*this);
  if (didChange_) didChange_->emit(property);
}

// Takes over a row's values and touches only the properties that differ. Positions are collected
// first and emitted afterwards, so an observer called for one property already sees all the others
// updated.
void PersistentModel::adopt(std::vector<StoredValue> values, bool notify) {
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < values.size() && i < values_.size(); ++i) {
    // The index test counts a change of the value's held type as a change even when the two
    // compare as equal.
    if (compareStoredValues(values_[i], values[i]) != 0 ||
        values_[i].index() != values[i].index()) {
      values_[i] = std::move(values[i]);
      // The cached object belonged to the old identifier, so the next read must resolve it again.
      links_[i].reset();
      changed.push_back(i);
    }
  }
  if (notify && didChange_) {
    for (auto i : changed) didChange_->emit(i);
  }
}

std::shared_ptr<PersistentModel> PersistentModel::relatedObject(std::size_t property) const {
  reportAccess(property);
  const auto& id = values_.at(property);
  if (isNull(id)) return nullptr;
  if (links_[property]) return links_[property];
  if (!context_) return nullptr;
  const auto& prop = entity_->properties[property];
  // A lookup that finds nothing leaves the slot null, so the next read tries again.
  links_[property] = context_->findUnique(prop.destination, id);
  return links_[property];
}

void PersistentModel::setRelatedObject(std::size_t property,
                                       const std::shared_ptr<PersistentModel>& target) {
  const auto& prop = entity_->properties.at(property);
  if (prop.type != AttributeType::toOne)
    throw std::logic_error(prop.name + " is not a to-one link");
  StoredValue id;
  if (target) {
    auto unique = target->entity().uniqueProperty();
    if (!unique) throw std::logic_error(target->entity().name + " has no unique identifier");
    id = target->values_[*unique];
  }
  values_[property] = id;
  links_[property] = target;
  if (target) {
    // Keep the other side's list in step, as the platform does for an inverse relationship.
    for (std::size_t i = 0; i < target->entity_->properties.size(); ++i) {
      const auto& back = target->entity_->properties[i];
      if (back.type == AttributeType::toMany && back.inverse == prop.name &&
          back.destination == entity_->name && !target->context_) {
        // The reference is weak because the linking object already holds its target strongly; a
        // strong one here would keep both alive forever.
        target->detachedRelated_[i].push_back(weak_from_this());
      }
    }
    // When just one side has a context, the other is inserted there; two detached objects stay
    // detached.
    if (!context_ && target->context_) target->context_->insert(shared_from_this());
    if (context_ && !target->context_) context_->insert(target);
  }
  if (context_) context_->modelDidChange(*this);
  if (didChange_) didChange_->emit(property);
}

std::vector<std::shared_ptr<PersistentModel>> PersistentModel::relatedObjects(
    std::size_t property) const {
  reportAccess(property);
  const auto& prop = entity_->properties.at(property);
  if (prop.type != AttributeType::toMany)
    throw std::logic_error(prop.name + " is not a to-many link");
  std::vector<std::shared_ptr<PersistentModel>> result;
  auto unique = entity_->uniqueProperty();
  // Links store the unique value, so without one nothing can point here.
  if (!unique || isNull(values_[*unique])) return result;
  const StoredValue& me = values_[*unique];
  if (context_) {
    const auto& destination = context_->container().schema().entity(prop.destination).description;
    return context_->fetch(prop.destination,
                           Predicate::equal(destination.propertyIndex(prop.inverse), me), {}, {});
  }
  for (const auto& weak : detachedRelated_[property]) {
    auto other = weak.lock();
    if (!other || other->isDeleted_) continue;
    auto link = other->entity_->propertyIndex(prop.inverse);
    // List entries are not removed on relinking. If an object moved its link from "a" to "b", the
    // list of "a" still holds it, but its value is now "b" and it is skipped.
    if (compareStoredValues(other->values_[link], me) == 0 && !isNull(other->values_[link])) {
      result.push_back(other);
    }
  }
  return result;
}

}  // namespace platform::data
