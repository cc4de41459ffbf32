#pragma once
#include <functional>

#include "app/application.h"
#include "shared/emulated_program.h"

namespace kelvora::bench {

// Runs the whole program, window shown, on the folder of `bench`: lets it warm
// up for two seconds, calls `begin`, `seconds` later calls `end` and closes the
// program. False when the program did not start.
bool runProgram(const EmulatedProgram& bench, int seconds, const std::function<void(Application&)>& begin,
                const std::function<void(Application&)>& end);

}  // namespace kelvora::bench
