#pragma once
#include <cstddef>
#include <string>

namespace kelvora {

// One earlier test of a cell as the graph window shows it: the day it ran
// ("YYYY-MM-DD"), the capacity it gave and that capacity as a share of the
// cell's rated one; ratedPercent is below zero where no rated capacity is known.
// A test that ran with another mode, setpoint or end voltage than the one under
// way carries its own settings ("CC 5.000 A, 終止 10.500 V"), so that it is not
// taken for an earlier run of the same test; empty for one of the same kind.
struct PastCapacity {
  std::string date;
  double capacityAh = 0;
  double ratedPercent = -1;
  std::string otherSettings;
};

// How many earlier tests of a cell the graph window shows.
inline constexpr std::size_t kPastCapacitiesShown = 3;

}  // namespace kelvora
