#pragma once
#include <string>
#include <vector>

#include "history/history_test.h"

namespace kelvora::report {

// The earlier tests of a sample file's cell, as --with-history shows them beside it.
struct CellPast {
  std::string cell;                       // the file's name without its _NNN counter
  std::vector<history::TestRow> earlier;  // complete tests that started before the file, oldest first
};

}  // namespace kelvora::report
