#pragma once
// An index of a constant table by its entries' names, built when the program is compiled: an
// open-addressing hash table of table positions, at most half full, so a lookup hashes the name
// once and mostly compares it with one entry (a length first), where a binary search compared
// it with six or seven. Nothing is built when a program starts. A name given twice in a table
// does not compile. For the modifier and view kind tables; their entries have a `name`.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::ui {

template <std::size_t Slots>
struct NameIndex {
  static constexpr std::uint16_t kEmpty = 0xffff;
  std::uint16_t slots[Slots];
};

// FNV-1a over the name's bytes.
constexpr std::uint32_t nameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

template <class Entry, std::size_t N>
constexpr NameIndex<std::bit_ceil(2 * N)> nameIndex(const Entry (&table)[N]) {
  static_assert(N < 0xffff, "an index slot holds a table position in 16 bits");
  constexpr std::size_t kSlots = std::bit_ceil(2 * N);
  NameIndex<kSlots> index{};
  for (auto& slot : index.slots) slot = NameIndex<kSlots>::kEmpty;
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t slot = nameHash(table[i].name) & (kSlots - 1);
    while (index.slots[slot] != NameIndex<kSlots>::kEmpty) {
      if (table[index.slots[slot]].name == table[i].name) throw "a name is given twice";
      slot = (slot + 1) & (kSlots - 1);
    }
    index.slots[slot] = static_cast<std::uint16_t>(i);
  }
  return index;
}

// The entry named `name`, or nullptr.
template <class Entry, std::size_t N, std::size_t Slots>
const Entry* findByName(const Entry (&table)[N], const NameIndex<Slots>& index,
                        std::string_view name) {
  for (std::size_t slot = nameHash(name) & (Slots - 1);; slot = (slot + 1) & (Slots - 1)) {
    const std::uint16_t i = index.slots[slot];
    if (i == NameIndex<Slots>::kEmpty) return nullptr;
    if (table[i].name == name) return &table[i];
  }
}

}  // namespace platform::ui
