#pragma once
// A fetch predicate over the stored properties of one model. It is evaluated twice with the same
// meaning: as SQL by the database (so that indexed fetches stay fast) and in memory on objects
// the context holds with unsaved changes. Comparisons never match an absent value; use isNull.
// `custom` predicates run in memory only: a fetch using one reads every row of the model.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/stored_value.h"

namespace platform::data {

class PersistentModel;
struct EntityDescription;

class Predicate {
 public:
  enum class Op {
    isNull,
    notNull,
    equal,
    notEqual,
    less,
    lessOrEqual,
    greater,
    greaterOrEqual,
    in,
    andOp,
    orOp,
    notOp,
    custom
  };

  static Predicate isNull(std::size_t property);
  static Predicate notNull(std::size_t property);
  static Predicate equal(std::size_t property, StoredValue value);
  static Predicate notEqual(std::size_t property, StoredValue value);
  static Predicate less(std::size_t property, StoredValue value);
  static Predicate lessOrEqual(std::size_t property, StoredValue value);
  static Predicate greater(std::size_t property, StoredValue value);
  static Predicate greaterOrEqual(std::size_t property, StoredValue value);
  static Predicate in(std::size_t property, std::vector<StoredValue> values);
  static Predicate custom(std::function<bool(const PersistentModel&)> test);

  friend Predicate operator&&(Predicate a, Predicate b);
  friend Predicate operator||(Predicate a, Predicate b);
  friend Predicate operator!(Predicate a);

  bool evaluate(const PersistentModel& model) const;
  // Appends the SQL condition and its bound values; false when the predicate (or a part of
  // it) can only be evaluated in memory.
  bool appendSql(const EntityDescription& entity, std::string& sql,
                 std::vector<StoredValue>& bindings) const;

 private:
  struct Node {
    Op op;
    std::size_t property = 0;
    std::vector<StoredValue> values;
    std::vector<std::shared_ptr<const Node>> children;
    std::function<bool(const PersistentModel&)> test;
  };
  explicit Predicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  static Predicate comparison(Op op, std::size_t property, StoredValue value);
  static bool evaluate(const Node& node, const PersistentModel& model);
  static bool appendSql(const Node& node, const EntityDescription& entity, std::string& sql,
                        std::vector<StoredValue>& bindings);

  std::shared_ptr<const Node> node_;
};

}  // namespace platform::data
