#pragma once
#include <string>

#include "core/step_program.h"

namespace kelvora::test {

// A program with every kind of step, end, action and header line, and its text
// as the program writes it.
inline StepProgram everyPartProgram() {
  StepProgram program;
  program.name = "3 段階放電";
  program.ratedAh = 2.5;
  program.sampleDeltaVolt = 0.01;
  program.limits = {.lowestVolt = 2.5, .longestSec = 36000, .mostAh = 3};
  Step start{.label = "start", .kind = StepKind::CC, .value = 0.5, .cRate = true};
  start.ends = {{StepQuantity::Voltage, StepComparison::AtMost, 3.2, StepAction::Goto, "low"},
                {StepQuantity::StepTime, StepComparison::AtLeast, 7200, StepAction::Next, ""}};
  Step rest{.kind = StepKind::Rest};
  rest.ends = {{StepQuantity::StepTime, StepComparison::AtLeast, 600, StepAction::Next, ""}};
  Step low{.label = "low", .kind = StepKind::CP, .value = 4.5};
  low.ends = {{StepQuantity::Voltage, StepComparison::AtMost, 3, StepAction::Next, ""},
              {StepQuantity::TestWh, StepComparison::AtLeast, 9, StepAction::Stop, "電力量に到達"}};
  Step cr{.kind = StepKind::CR, .value = 12.5};
  cr.ends = {{StepQuantity::VoltageDrop, StepComparison::AtLeast, 0.005, StepAction::Next, ""},
             {StepQuantity::VoltageSlope, StepComparison::AtMost, -0.001, StepAction::Next, ""},
             {StepQuantity::StepAh, StepComparison::AtLeast, 0.25, StepAction::Next, ""},
             {StepQuantity::StepWh, StepComparison::AtLeast, 1, StepAction::Next, ""},
             {StepQuantity::TestAh, StepComparison::AtLeast, 2.75, StepAction::Stop, ""}};
  Step pulse{.kind = StepKind::Pulse, .value = 2, .seconds = 1.5};
  Step loop{.kind = StepKind::Loop, .value = 3, .target = "start"};
  loop.until = StepEnd{StepQuantity::TestAh, StepComparison::AtLeast, 2, StepAction::Next, ""};
  program.steps = {start, rest, low, cr, pulse, loop};
  return program;
}

inline const std::string kEveryPartText =
    "Kelvora program 1\n"
    "name 3 段階放電\n"
    "rated 2.5 Ah\n"
    "sample dv 0.01 V\n"
    "limit voltage 2.5 V\n"
    "limit time 36000 s\n"
    "limit ah 3 Ah\n"
    "\n"
    "start: cc 0.5 C\n"
    "  end voltage <= 3.2 V goto low\n"
    "  end time >= 7200 s next\n"
    "\n"
    "rest\n"
    "  end time >= 600 s next\n"
    "\n"
    "low: cp 4.5 W\n"
    "  end voltage <= 3 V next\n"
    "  end test-wh >= 9 Wh stop 電力量に到達\n"
    "\n"
    "cr 12.5 Ω\n"
    "  end drop >= 0.005 V next\n"
    "  end slope <= -0.001 V/s next\n"
    "  end ah >= 0.25 Ah next\n"
    "  end wh >= 1 Wh next\n"
    "  end test-ah >= 2.75 Ah stop\n"
    "\n"
    "pulse 2 A for 1.5 s\n"
    "\n"
    "loop start 3 until test-ah >= 2 Ah\n";

}  // namespace kelvora::test
