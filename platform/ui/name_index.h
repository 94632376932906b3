#pragma once
// An index of a constant table by its entries' names, sorted when the program is compiled: a
// program looks names up by binary search, with nothing built when it starts and nothing hashed.
// For the modifier and view kind tables; their entries have a `name`.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::ui {

template <class Entry, std::size_t N>
constexpr std::array<std::uint16_t, N> nameIndex(const Entry (&table)[N]) {
  static_assert(N <= 0xffff, "an index entry holds a table position in 16 bits");
  std::array<std::uint16_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::uint16_t a, std::uint16_t b) { return table[a].name < table[b].name; });
  return order;
}

// The entry named `name`, or nullptr.
template <class Entry, std::size_t N>
const Entry* findByName(const Entry (&table)[N], const std::array<std::uint16_t, N>& index,
                        std::string_view name) {
  auto it =
      std::lower_bound(index.begin(), index.end(), name,
                       [&](std::uint16_t i, std::string_view n) { return table[i].name < n; });
  return it != index.end() && table[*it].name == name ? &table[*it] : nullptr;
}

}  // namespace platform::ui
