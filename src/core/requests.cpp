#include "core/requests.h"

namespace kelvora {

void requestSettingPush(State& state, int ch) {
  const auto i = static_cast<std::size_t>(ch);
  state.Run[i].SettingPending = kTrue;
  ++state.Requests[i].Setting;
}

void requestControlPush(State& state, int ch, bool loadOn) {
  const auto i = static_cast<std::size_t>(ch);
  state.Run[i].LoadRequest = toFlag(loadOn);
  state.Run[i].ControlPending = kTrue;
  ++state.Requests[i].Control;
}

}  // namespace kelvora
