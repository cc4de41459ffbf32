#pragma once

#include "loadsim/battery.h"

namespace kelvora::loadsim {

// The internal resistance, in milliohm, that a two-level current pulse of
// `pulseSeconds` of real time reads from `battery` as (V1 - V2) / (I2 - I1), V1
// being the last reading before the step and V2 the last one at its end:
//   r + rp (1 - e^(-t/tau)) + s (1 - e^(-t/recovery))
// with t the pulse in battery time (pulseSeconds times speedup) and s the slow
// polarization's settled drop per ampere now (0 for Linear). It holds for a
// pulse up or down from a current the battery has settled at, the load staying
// on. It leaves out how far the charge drawn meanwhile lowers the resting
// voltage, which a large capacity keeps small.
double expectedPulseMilliohm(const Battery& battery, double pulseSeconds);

}  // namespace kelvora::loadsim
