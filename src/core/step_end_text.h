#pragma once
#include <string>

#include "core/step_program.h"

namespace kelvora {

// A step's end as the program text writes it and the steps file names the end
// that was met: "voltage <= 11.800 next", "time >= 600 goto rest1",
// "drop >= 0.010 stop 満充電". The quantities are voltage, time (s), ah, wh,
// testah, testwh, drop (-ΔV, V) and slope (dV/dt, V/s).
std::string stepEndText(const StepEnd& end);

}  // namespace kelvora
