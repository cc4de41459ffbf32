#pragma once
#include <string>
#include <vector>

#include "history/history_store.h"

namespace kelvora::report {

// The earlier tests of a sample file's cell, as --with-history shows them beside it.
struct CellPast {
  std::string cell;                       // the file's name without its _NNN counter
  // Complete tests that started before the file, oldest first (HistoryStore::earlierTests).
  std::vector<EarlierTest> earlier;
};

}  // namespace kelvora::report
