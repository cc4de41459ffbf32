#pragma once
#include <string>

#include "report/cli/run_report.h"

namespace kelvora::report::test {

// A file as the drawings get it: a straight discharge from 12.6 V at a constant
// current, a line a minute, that takes capacityAh.
inline DrawnFile discharge(const std::string& label, double amps, double capacityAh, double endVolts = 10) {
  DrawnFile file{label, label + ".csv", {}, {}};
  const double seconds = capacityAh / amps * 3600;
  for (double t = 0; t <= seconds; t += 60) file.curve.add({t, 12.6 - 2.6 * t / seconds, amps});
  file.summary.endVoltage = endVolts;
  file.summary.capacityAh = capacityAh;
  return file;
}

}  // namespace kelvora::report::test
