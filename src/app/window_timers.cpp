#include "app/window_timers.h"

namespace kelvora {

WindowTimers::WindowTimers(PlatformServices& platform)
    : tmrCom(platform.makeTimer()), tmrgState(platform.makeTimer()), tmrSecond(platform.makeTimer()) {
  for (auto& t : tmrState) t = platform.makeTimer();
  for (auto& t : tmrDelay) t = platform.makeTimer();
}

PerChannel<Timer*> WindowTimers::delays() const {
  return {tmrDelay[0].get(), tmrDelay[1].get(), tmrDelay[2].get(), tmrDelay[3].get()};
}

}  // namespace kelvora
