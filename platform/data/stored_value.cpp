/*
 * Orders two column values in two steps: their kinds are ranked first, and only values of equal
 * rank are compared by content.
 */
#include "platform/data/stored_value.h"

#include <cstring>

namespace platform::data {

namespace {
// Integers and reals share a rank, so 2 sorts before 2.5 by value.
int rank(const StoredValue& v) {
  switch (v.index()) {
    case 0:
      return 0;
    case 1:
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 3;
  }
}
double number(const StoredValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return std::get<double>(v);
}
template <class T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

int compareStoredValues(const StoredValue& a, const StoredValue& b) {
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return 0;
    case 1:
      // Integer pairs stay integers: as doubles, 9007199254740993 would round and equal
      // 9007199254740992.
      if (a.index() == 1 && b.index() == 1) {
        return threeWay(std::get<std::int64_t>(a), std::get<std::int64_t>(b));
      }
      return threeWay(number(a), number(b));
    case 2: {
      // std::string compares as unsigned bytes, which is SQLite's BINARY collation.
      int c = std::get<std::string>(a).compare(std::get<std::string>(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: {
      const auto& x = std::get<std::vector<std::uint8_t>>(a);
      const auto& y = std::get<std::vector<std::uint8_t>>(b);
      std::size_t n = std::min(x.size(), y.size());
      // An empty vector's data() may be null, which memcmp must not receive even for zero bytes.
      int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
      if (c != 0) return c < 0 ? -1 : 1;
      // With equal prefixes the shorter sorts first: {1, 2} before {1, 2, 0}.
      return threeWay(x.size(), y.size());
    }
  }
}

}  // namespace platform::data
