#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "results/pulse_map.h"
#include "results/steps_file.h"

namespace kelvora::report {

// The setpoint in its kind's pattern and unit: "2.000 A", "25.0 W", "4.00 Ohm"; "-" for a rest.
std::string setpointText(const StepRun& step);
// The setpoint in its kind's pattern alone, as the step file writes it: "2.000"; empty for a rest.
std::string setpointFigure(const StepRun& step);

// The rows a file's block of the text report gets for a test run by a program:
// "steps", how many and from which file, then the table of the steps, one line
// each: number, label, kind, setpoint, step time, the end met, Ah, Wh, the
// test's Ah, start and end voltage, a rest's voltage and a pulse's resistance.
void writeStepsText(std::ostream& out, const StepsReading& steps);

// The JSON values of a file's "steps" and "pulseMap" fields.
std::string stepsJson(const std::vector<StepRun>& steps);
std::string pulseMapJson(const std::vector<PulseMapPoint>& points);

}  // namespace kelvora::report
