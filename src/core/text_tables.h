#pragma once
#include <array>
#include <string>

namespace kelvora {

// Fixed texts, empty until start-up fills them once.
struct TextTables {
  std::array<std::string, 4> BaudRate;
  std::array<std::string, 4> ModeName;    // by mode number; 0 is "no mode"
  std::array<std::string, 4> UnitSymbol;  // by mode number
  std::array<std::string, 2> ModelName;

  void fill();
};

// The entry at index, or nullptr when the index has none; tables are indexed with
// values that an edited settings file or a load can put outside the table.
template <typename Table>
const typename Table::value_type* tableEntry(const Table& table, long index) {
  if (index < 0 || index >= static_cast<long>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

}  // namespace kelvora
