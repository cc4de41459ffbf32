#pragma once
#include <string>
#include <vector>

namespace kelvora::report {

struct AxisTick {
  double value;
  std::string label;  // written through the number patterns
};

// Round tick values (1, 2 or 5 times a power of ten apart) that cover low..high
// with about `wanted` steps, labelled with as many decimals as the step needs
// (at most three, so steps are 0.001 or more and labels never repeat). An empty or
// point-like range gets a span of one unit around it.
std::vector<AxisTick> niceTicks(double low, double high, int wanted = 6);

}  // namespace kelvora::report
