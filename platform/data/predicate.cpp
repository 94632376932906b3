/*
 * Builds conditions as trees of shared nodes and applies them in two ways: by testing an object in
 * memory, or by writing SQL text with its bindings. Both walk the same tree and must agree on
 * absent values, since a context merges stored rows with unsaved objects. A custom test runs only
 * in memory, so a tree containing one cannot become SQL.
 */
#include "platform/data/predicate.h"

#include "platform/data/persistent_model.h"
#include "platform/data/schema.h"

namespace platform::data {

Predicate Predicate::comparison(Op op, std::size_t property, StoredValue value) {
  return Predicate(std::make_shared<Node>(Node{op, property, {std::move(value)}, {}, {}}));
}

Predicate Predicate::isNull(std::size_t p) {
  return Predicate(std::make_shared<Node>(Node{Op::isNull, p, {}, {}, {}}));
}
Predicate Predicate::notNull(std::size_t p) {
  return Predicate(std::make_shared<Node>(Node{Op::notNull, p, {}, {}, {}}));
}
Predicate Predicate::equal(std::size_t p, StoredValue v) { return comparison(Op::equal, p, v); }
Predicate Predicate::notEqual(std::size_t p, StoredValue v) {
  return comparison(Op::notEqual, p, v);
}
Predicate Predicate::less(std::size_t p, StoredValue v) { return comparison(Op::less, p, v); }
Predicate Predicate::lessOrEqual(std::size_t p, StoredValue v) {
  return comparison(Op::lessOrEqual, p, v);
}
Predicate Predicate::greater(std::size_t p, StoredValue v) { return comparison(Op::greater, p, v); }
Predicate Predicate::greaterOrEqual(std::size_t p, StoredValue v) {
  return comparison(Op::greaterOrEqual, p, v);
}
Predicate Predicate::in(std::size_t p, std::vector<StoredValue> values) {
  return Predicate(std::make_shared<Node>(Node{Op::in, p, std::move(values), {}, {}}));
}
Predicate Predicate::custom(std::function<bool(const PersistentModel&)> test) {
  return Predicate(std::make_shared<Node>(Node{Op::custom, 0, {}, {}, std::move(test)}));
}

// The new node shares its operands' nodes instead of copying them, so one condition can be part of
// several larger ones.
Predicate operator&&(Predicate a, Predicate b) {
  return Predicate(std::make_shared<Predicate::Node>(
      Predicate::Node{Predicate::Op::andOp, 0, {}, {a.node_, b.node_}, {}}));
}
Predicate operator||(Predicate a, Predicate b) {
  return Predicate(std::make_shared<Predicate::Node>(
      Predicate::Node{Predicate::Op::orOp, 0, {}, {a.node_, b.node_}, {}}));
}
Predicate operator!(Predicate a) {
  return Predicate(std::make_shared<Predicate::Node>(
      Predicate::Node{Predicate::Op::notOp, 0, {}, {a.node_}, {}}));
}

bool Predicate::evaluate(const PersistentModel& model) const { return evaluate(*node_, model); }

// Reads raw values through `storedValue`, so filtering reports no access to a screen's observer.
// The connectives return from the first switch; everything below it concerns a single property.
bool Predicate::evaluate(const Node& n, const PersistentModel& model) {
  switch (n.op) {
    case Op::andOp:
      return evaluate(*n.children[0], model) && evaluate(*n.children[1], model);
    case Op::orOp:
      return evaluate(*n.children[0], model) || evaluate(*n.children[1], model);
    case Op::notOp:
      // Absent values make a comparison false, so its negation is true: for an absent property
      // `less(p, 5)` fails and `!less(p, 5)` matches.
      return !evaluate(*n.children[0], model);
    case Op::custom:
      return n.test(model);
    default:
      break;
  }
  const StoredValue& v = model.storedValue(n.property);
  if (n.op == Op::isNull) return data::isNull(v);
  if (n.op == Op::notNull) return !data::isNull(v);
  // This comes before the operators, so even `notEqual` fails for an absent value.
  if (data::isNull(v)) return false;
  if (n.op == Op::in) {
    for (const auto& candidate : n.values) {
      if (!data::isNull(candidate) && compareStoredValues(v, candidate) == 0) return true;
    }
    return false;
  }
  // Comparing with an absent operand matches nothing; `equal` with a null does not stand in for
  // `isNull`.
  if (data::isNull(n.values[0])) return false;
  int c = compareStoredValues(v, n.values[0]);
  switch (n.op) {
    case Op::equal:
      return c == 0;
    case Op::notEqual:
      return c != 0;
    case Op::less:
      return c < 0;
    case Op::lessOrEqual:
      return c <= 0;
    case Op::greater:
      return c > 0;
    case Op::greaterOrEqual:
      return c >= 0;
    default:
      return false;
  }
}

// Appends to both outputs. Placeholders are matched by position, so bindings must be pushed in the
// order their question marks appear. On false, both may already hold part of the condition and
// must not be used as they are.
bool Predicate::appendSql(const EntityDescription& entity, std::string& sql,
                          std::vector<StoredValue>& bindings) const {
  return appendSql(*node_, entity, sql, bindings);
}

// Every condition is written so that it yields 0 or 1, never SQL's NULL: then NOT and OR mean
// what they mean in memory, where a comparison with an absent value is simply false.
bool Predicate::appendSql(const Node& n, const EntityDescription& entity, std::string& sql,
                          std::vector<StoredValue>& bindings) {
  switch (n.op) {
    case Op::custom:
      // One custom node anywhere makes the whole conversion fail, as each level passes the false
      // upwards.
      return false;
    case Op::andOp:
    case Op::orOp: {
      // The parentheses keep the tree's grouping: `(a || b) && c` would otherwise be read as `a OR
      // (b AND c)`.
      sql += "(";
      if (!appendSql(*n.children[0], entity, sql, bindings)) return false;
      sql += n.op == Op::andOp ? " AND " : " OR ";
      if (!appendSql(*n.children[1], entity, sql, bindings)) return false;
      sql += ")";
      return true;
    }
    case Op::notOp:
      sql += "(NOT ";
      if (!appendSql(*n.children[0], entity, sql, bindings)) return false;
      sql += ")";
      return true;
    default:
      break;
  }
  // Written piece by piece into the statement: a fetch is made on every frame of a screen.
  const std::string& name = entity.properties.at(n.property).name;
  // The quotes let a property named like an SQL keyword serve as a column name.
  auto appendColumn = [&] {
    sql += '"';
    sql += name;
    sql += '"';
  };
  // "(column IS NOT NULL AND column": a comparison that is false, not NULL, for an absent value.
  auto openPresentComparison = [&] {
    sql += '(';
    appendColumn();
    sql += " IS NOT NULL AND ";
    appendColumn();
  };
  // IS NULL yields 0 or 1 by itself, so it needs no presence guard.
  if (n.op == Op::isNull) {
    appendColumn();
    sql += " IS NULL";
    return true;
  }
  if (n.op == Op::notNull) {
    appendColumn();
    sql += " IS NOT NULL";
    return true;
  }
  if (n.op == Op::in) {
    std::string list;
    for (const auto& v : n.values) {
      // Nulls are left out as in `evaluate`: the values 3, null, 7 give `?,?` with 3 and 7 bound.
      if (data::isNull(v)) continue;
      list += list.empty() ? "?" : ",?";
      bindings.push_back(v);
    }
    if (list.empty()) {
      // With no candidates left nothing can match, and the constant 0 still negates properly to 1.
      sql += "0";
      return true;
    }
    openPresentComparison();
    sql += " IN (";
    sql += list;
    sql += "))";
    return true;
  }
  if (data::isNull(n.values[0])) {
    sql += "0";
    return true;
  }
  const char* op = "=";
  switch (n.op) {
    case Op::equal:
      op = "=";
      break;
    case Op::notEqual:
      op = "<>";
      break;
    case Op::less:
      op = "<";
      break;
    case Op::lessOrEqual:
      op = "<=";
      break;
    case Op::greater:
      op = ">";
      break;
    case Op::greaterOrEqual:
      op = ">=";
      break;
    default:
      break;
  }
  // For `less` with 5 on a property named `size` the text becomes `("size" IS NOT NULL AND "size"
  // < ?)`, with 5 bound. An absent `size` gives 0, where the bare comparison would give NULL and
  // stay NULL under NOT.
  openPresentComparison();
  sql += ' ';
  sql += op;
  sql += " ?)";
  bindings.push_back(n.values[0]);
  return true;
}

}  // namespace platform::data
