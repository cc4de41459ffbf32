#pragma once
#include <array>
#include <memory>

#include "app/platform_services.h"
#include "core/state.h"

namespace kelvora {

// The timers of the main window, all disabled when made.
struct WindowTimers {
  explicit WindowTimers(PlatformServices& platform);

  std::unique_ptr<Timer> tmrCom;
  std::array<std::unique_ptr<Timer>, kChannelCount> tmrState;
  std::unique_ptr<Timer> tmrgState;
  std::unique_ptr<Timer> tmrSecond;
  std::array<std::unique_ptr<Timer>, kChannelCount> tmrDelay;

  PerChannel<Timer*> delays() const;
};

}  // namespace kelvora
