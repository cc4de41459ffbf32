#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_test.h"

namespace kelvora {

// How a cell's capacity went over its complete tests (a running test has no
// capacity yet).
struct CapacityTrend {
  std::size_t tests = 0;  // complete tests with a start time and a capacity
  std::string first;      // the first and the last of them, by start
  std::string last;
  double firstAh = 0;
  double lastAh = 0;
  // The slope of the least-squares line through (start, capacity), per 30
  // days: only with two tests or more whose first and last start a day or more apart.
  std::optional<double> ahPer30Days;
  // (last - first) / first in %, with two tests or more and a first capacity above 0.
  std::optional<double> firstToLastPercent;
  // The tests it is over ran with the settings of the latest one; those of
  // another mode, setpoint or end voltage (another kind of cell under the same
  // name) are left out and counted here.
  TestSettings settings;
  std::size_t otherSettings = 0;
};

CapacityTrend capacityTrend(const std::vector<TestRow>& tests);

// Seconds since 1970-01-01 00:00:00 of the same wall clock of a history stamp
// "YYYY-MM-DD hh:mm:ss"; nothing for any other text.
std::optional<std::int64_t> stampSeconds(std::string_view stamp);

}  // namespace kelvora
