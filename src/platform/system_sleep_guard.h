#pragma once
#include <memory>

#include "core/sleep_guard.h"

namespace kelvora {

// The sleep guard of the system the program runs on: logind's inhibitor lock on
// the system bus on Linux, the thread's execution state on Windows.
std::unique_ptr<SleepGuard> makeSystemSleepGuard();

}  // namespace kelvora
