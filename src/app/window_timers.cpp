#include "app/window_timers.h"

namespace kelvora {

WindowTimers::WindowTimers(PlatformServices& platform)
    : tmrCom(platform.makeTimer()), tmrgState(platform.makeTimer()), tmrSecond(platform.makeTimer()) {
  for (auto& t : tmrState) t = platform.makeTimer();
  for (auto& t : tmrDelay) t = platform.makeTimer();
}

PerChannel<Timer*> WindowTimers::delays() const {
  PerChannel<Timer*> out;
  for (Channel ch : kChannels) out[ch] = tmrDelay[ch].get();
  return out;
}

}  // namespace kelvora
