#include "core/text_tables.h"

#include "core/load_tables.h"

namespace kelvora {

void TextTables::fill() {
  BaudRate = {"4800", "9600", "19200", "38400"};
  static_assert(kModes.size() == std::tuple_size_v<decltype(ModeName)>);
  static_assert(kModels.size() == std::tuple_size_v<decltype(ModelName)>);
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    ModeName[i] = kModes[i].name;
    UnitSymbol[i] = kModes[i].unit;
  }
  for (std::size_t i = 0; i < kModels.size(); ++i) ModelName[i] = kModels[i].name;
}

}  // namespace kelvora
