#include "core/text_tables.h"

namespace kelvora {

void TextTables::fill() {
  BaudRate = {"4800", "9600", "19200", "38400"};
  ModeName = {"-", "CC", "CP", "CR"};
  UnitSymbol = {"-", "A", "W", "Ω"};
  ModelName = {"3710A", "3711A"};
}

}  // namespace kelvora
