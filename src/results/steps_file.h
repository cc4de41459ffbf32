#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/step_program.h"

namespace kelvora {

// One line of a step file (files/steps_format.h): a step as it ran.
struct StepRun {
  std::int64_t number = 0;
  std::string label;               // empty for a step without one
  StepKind kind = StepKind::CC;    // never Loop: a loop step makes no line
  std::optional<double> setpoint;  // A, W or Ω by the kind; none for a rest
  std::string start;               // "YYYY/MM/DD hh:mm:ss"
  std::string end;
  std::int64_t seconds = 0;  // the step time
  std::string endMet;        // the end that was met, as the file names it
  double ah = 0;             // drawn in the step
  double wh = 0;
  double testAh = 0;  // drawn in the test by the step's end
  double startVolts = 0;
  double endVolts = 0;
  std::optional<double> restVolts;  // a rest's last voltage, the open-circuit voltage
  std::optional<double> milliohm;   // a pulse's resistance

  bool operator==(const StepRun&) const = default;
};

// The unit of a kind's setpoint: "A", "W", "Ω"; empty for a rest.
std::string_view stepSetpointUnit(StepKind kind);
// The kind as the step file names it: "cc", "cp", "cr", "rest", "pulse".
std::string_view stepKindWord(StepKind kind);

// Reads one step line (CP932, without its line end). False with the column and the reason in why.
bool parseStepLine(std::string_view line, StepRun& out, std::string& why);

// What a test's step file gave when it was read back.
struct StepsReading {
  std::string path;            // "<base>_steps.csv", UTF-8
  bool read = false;           // the file is there and begins with the steps header
  std::vector<StepRun> steps;  // its readable lines, in file order
  std::uint64_t skippedLines = 0;
};

// Whether a line (CP932, without line end) is the step file's header.
bool isStepsHeader(std::string_view line);

// Reads the step file beside the sample file at samplePath (UTF-8). No file is
// no step table and no message: a test without a program writes none. A file
// that is not one (a folder, its first line not the header) is reported on err
// and gives no steps; a line that cannot be read is reported with its number
// and left out, the others read.
StepsReading readStepsFile(const std::string& samplePath, std::ostream& err);

}  // namespace kelvora
