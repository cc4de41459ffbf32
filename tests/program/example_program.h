/*
 * Supplies a matched pair of fixtures: a StepProgram built in memory and the exact string expected
 * for it. Nothing in the code ties the two together, so a step, number or unit changed in one must
 * be changed by hand in the other. Tests compare saved bytes with the string and parsed programs
 * with the struct, so writing and reading both rest on this pair.
 */
#pragma once
#include <string>

#include "core/step_program.h"
#include "step_builders.h"

namespace kelvora::test {

// A program with every kind of step, end, action and header line, and its text
// as the program writes it.
inline StepProgram everyPartProgram() {
  StepProgram program;
  // The space and the non-ASCII characters mean that the name must be read to the end of its line,
  // not to the first blank.
  program.name = "3 段階放電";
  program.ratedAh = 2.5;
  program.sampleDeltaVolt = 0.01;
  program.limits.lowestVolt = 2.5;
  program.limits.longestSec = 36000;
  program.limits.mostAh = 3;
  using Q = StepQuantity;
  // The goto points forward to "low" and the loop points back to "start", so both directions are
  // covered. Ends given no action appear as next in the text.
  program.steps = {
      StepMaker(StepKind::CC, 0.5)
          .label("start")
          .cRate()
          .end(atMost(Q::Voltage, 3.2, StepAction::Goto, "low"))
          .end(atLeast(Q::StepTime, 7200)),
      StepMaker(StepKind::Rest).end(atLeast(Q::StepTime, 600)),
      StepMaker(StepKind::CP, 4.5)
          .label("low")
          .end(atMost(Q::Voltage, 3))
          .end(atLeast(Q::TestWh, 9, StepAction::Stop, "電力量に到達")),
      StepMaker(StepKind::CR, 12.5)
          .end(atLeast(Q::VoltageDrop, 0.005))
          .end(atMost(Q::VoltageSlope, -0.001))
          .end(atLeast(Q::StepAh, 0.25))
          .end(atLeast(Q::StepWh, 1))
          .end(atLeast(Q::TestAh, 2.75, StepAction::Stop)),
      StepMaker(StepKind::Pulse, 2).seconds(1.5),
      StepMaker(StepKind::Loop, 3).target("start").until(atLeast(Q::TestAh, 2)),
  };
  return program;
}

// Compared byte for byte with a saved file, so the blank lines between steps, the two-space
// indents and the final newline all count.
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
