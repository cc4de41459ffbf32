#include "app/window_timers.h"

namespace kelvora {

WindowTimers::WindowTimers(PlatformServices& platform)
    : tmrCom(platform.makeTimer()), tmrgState(platform.makeTimer()), tmrSecond(platform.makeTimer()) {
  for (auto& t : tmrState) t = platform.makeTimer();
  for (auto& t : tmrDelay) t = platform.makeTimer();
}

std::array<Timer*, kChannelCount> WindowTimers::delays() const {
  std::array<Timer*, kChannelCount> out{};
  for (std::size_t ch = 0; ch < out.size(); ++ch) out[ch] = tmrDelay[ch].get();
  return out;
}

}  // namespace kelvora
