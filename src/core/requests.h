#pragma once
#include "core/state.h"

namespace kelvora {

// The one way to ask the sequencer for a push on channel ch. Each sets the
// pending flag and counts the request, so that a request made while a read-back of
// an earlier push is waiting stays pending after that read-back.

// Limits, mode, setpoint and control state: the settings dialog's apply.
void requestSettingPush(State& state, Channel ch);
// Control source and load switch: test start (loadOn true) and test end (false).
void requestControlPush(State& state, Channel ch, bool loadOn);

}  // namespace kelvora
