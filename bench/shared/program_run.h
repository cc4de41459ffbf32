#pragma once
#include <functional>
#include <optional>

#include "app/application.h"
#include "shared/emulated_program.h"

namespace kelvora::bench {

using ProgramStep = std::function<void(Application&)>;

// The whole seconds given as the first argument, or `fallback` without one; none
// for an argument that is no whole number of seconds, 1 or more.
std::optional<int> secondsArgument(int argc, char** argv, int fallback);

// Runs the whole program, window shown, on the folder of `bench`: calls `prepare`
// once it has started (nothing when empty), lets it warm up for two seconds,
// calls `begin`, `seconds` later calls `end` and closes the program. False when
// the program did not start.
bool runProgram(const EmulatedProgram& bench, int seconds, const ProgramStep& prepare, const ProgramStep& begin,
                const ProgramStep& end);

}  // namespace kelvora::bench
