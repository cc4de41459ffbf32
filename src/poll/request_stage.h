#pragma once
#include "core/state.h"

namespace kelvora {

// Stages channel ch's settings into `stage` in device units: current in mA,
// power in 0.1 W, the setpoint in mA (CC), 0.1 W (CP) or 0.01 ohm (CR), each
// rounded half to even and clamped into its two-byte frame field, so the read-back
// compares what the frame really carried. A channel without a known mode leaves
// StageData as it was.
void stageRequest(const State& state, Channel ch, RequestStage& stage);

}  // namespace kelvora
