#pragma once
#include <memory>

#include "app/platform_services.h"
#include "core/state.h"

namespace kelvora {

// The timers of the main window, all disabled when made.
struct WindowTimers {
  explicit WindowTimers(PlatformServices& platform);

  std::unique_ptr<Timer> tmrCom;
  PerChannel<std::unique_ptr<Timer>> tmrState;
  std::unique_ptr<Timer> tmrgState;
  std::unique_ptr<Timer> tmrSecond;
  PerChannel<std::unique_ptr<Timer>> tmrDelay;

  PerChannel<Timer*> delays() const;
};

}  // namespace kelvora
