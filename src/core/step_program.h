#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvora {

// A test of more than one level: the steps a channel's load is taken through,
// one after the other, each with its own ends. A channel without a program
// runs its one setting from 開始 to its end voltage, as always.

// What a step's end looks at. The step's own figures count from the step's
// start; the test's from the test's.
enum class StepQuantity : std::int8_t {
  Voltage,       // V, the load's reading
  StepTime,      // s
  StepAh,        // Ah drawn in the step
  StepWh,        // Wh drawn in the step
  TestAh,        // Ah drawn in the test
  TestWh,        // Wh drawn in the test
  VoltageDrop,   // V under the step's highest reading (-ΔV), 0 or more
  VoltageSlope,  // dV/dt in V/s, negative while the voltage falls
};

enum class StepComparison : std::int8_t { AtMost, AtLeast };  // <=, >=

// What a met end does.
enum class StepAction : std::int8_t {
  Next,  // the step after this one
  Goto,  // the step labelled `target`
  Stop,  // the test ends, its reason `target`
};

struct StepEnd {
  StepQuantity quantity = StepQuantity::Voltage;
  StepComparison comparison = StepComparison::AtMost;
  double value = 0;
  StepAction action = StepAction::Next;
  std::string target;  // Goto: a step's label; Stop: the reason as the operator reads it
  bool operator==(const StepEnd&) const = default;
};

enum class StepKind : std::int8_t {
  CC,     // constant current: `value` A, or `value` C with `cRate`
  CP,     // constant power: `value` W
  CR,     // constant resistance: `value` Ω
  Rest,   // load off; the cell's open-circuit voltage is read
  Pulse,  // `value` A (I2) for `seconds` after the current before it (I1): one resistance reading
  Loop,   // back to the step labelled `target`, `value` times, or until `until` holds
};

struct Step {
  std::string label;  // empty, or unique within the program
  StepKind kind = StepKind::CC;
  double value = 0;
  bool cRate = false;  // CC only: `value` is a C-rate of the program's rated capacity
  double seconds = 0;  // Pulse only
  std::string target;  // Loop only
  std::optional<StepEnd> until;  // Loop only: goes on to the next step once this holds
  std::vector<StepEnd> ends;     // the first one met ends the step
  bool operator==(const Step&) const = default;
};

// Over the whole test; 0 is off. The channel's end voltage is a lowest voltage
// as well, whatever the program says.
struct StepLimits {
  double lowestVolt = 0;
  std::int32_t longestSec = 0;
  double mostAh = 0;
  bool operator==(const StepLimits&) const = default;
};

struct StepProgram {
  std::string name;
  double ratedAh = 0;     // turns C-rates into amperes at the test's start; 0 none
  double sampleDeltaVolt = 0;  // a sample line also whenever the voltage moved this far; 0 off
  StepLimits limits;
  std::vector<Step> steps;
  bool operator==(const StepProgram&) const = default;
};

}  // namespace kelvora
