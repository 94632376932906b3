#pragma once
// One column value as the store keeps it. Comparison follows SQLite's ordering (null, then
// numbers compared by value, then text byte by byte, then data) so that a sort done in memory
// agrees with the same sort done by the database.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform::data {

using StoredValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

inline bool isNull(const StoredValue& v) { return std::holds_alternative<std::monostate>(v); }

// Negative, zero or positive, as SQLite orders the two values.
int compareStoredValues(const StoredValue& a, const StoredValue& b);

}  // namespace platform::data
