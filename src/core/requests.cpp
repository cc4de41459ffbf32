#include "core/requests.h"

namespace kelvora {

void requestSettingPush(State& state, Channel ch) {
  state.Run[ch].SettingPending = kTrue;
  ++state.Requests[ch].Setting;
}

void requestControlPush(State& state, Channel ch, bool loadOn) {
  state.Run[ch].LoadRequest = toFlag(loadOn);
  state.Run[ch].ControlPending = kTrue;
  ++state.Requests[ch].Control;
}

}  // namespace kelvora
