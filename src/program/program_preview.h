#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/step_program.h"

namespace kelvora {

// A program's course in time as far as it can be told before it runs: each
// step it will run, in order, with its setpoint and when it starts and ends.
// A step's length is known from a step-time end, a pulse's time, and an end
// on Ah (or Wh) where the current (or power) fixes it; an end on the voltage
// (or −ΔV, dV/dt) can come at any time, so the course is known only up to the
// start of the first step that has one. The lowest-voltage limit (and the
// channel's end voltage) is not foreseen; the longest time and most Ah are.

struct PreviewSegment {
  std::size_t step = 0;  // index into the program's steps
  StepKind kind = StepKind::CC;
  double level = 0;     // A for cc (a C-rate through the rated capacity) and pulse, W for cp, Ω for cr, 0 for rest
  double startSec = 0;  // from the test's start
  double seconds = 0;   // the step's length; with lengthKnown false, at most this long, 0: not known at all
  bool lengthKnown = true;
  bool operator==(const PreviewSegment&) const = default;
};

struct ProgramPreview {
  std::vector<PreviewSegment> segments;
  // True when the whole course is known: its last segment ends the test.
  bool complete = false;
  // Otherwise where and why the knowledge ends: "ステップ 2 (B) は電圧で終わるため、ここから先はわかりません".
  std::string unknownFrom;
};

// The preview stops after this many segments (a loop that runs for ever).
inline constexpr std::size_t kPreviewMostSegments = 10000;

ProgramPreview programPreview(const StepProgram& program);

}  // namespace kelvora
