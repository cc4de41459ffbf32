#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/step_program.h"

namespace kelvora {

// A step program as plain text, to keep in a file and to write by hand:
// UTF-8, one item a line, LF (CR LF is read as well, and a leading BOM is
// skipped). The first line is "Kelvora program 1"; empty lines and lines that
// start with '#' are skipped. The README's file formats show an example.
//
//   name TEXT                 the program's name (the rest of the line)
//   rated 2.5 Ah              rated capacity, for C-rates
//   sample dv 0.01 V          a sample line also whenever the voltage moved this far
//   limit voltage 2.5 V       safety limits over the whole test
//   limit time 36000 s
//   limit ah 3 Ah
//   [LABEL:] cc 0.5 A | cc 0.2 C | cp 5 W | cr 2.5 Ω | rest | pulse 1 A for 10 s
//   [LABEL:] loop LABEL [COUNT] [until QUANTITY OP VALUE UNIT]
//     end QUANTITY OP VALUE UNIT next | goto LABEL | stop REASON
//
// QUANTITY is voltage (V), time (s), ah, wh (the step's), test-ah, test-wh (the
// test's), drop (V under the step's highest) or slope (V/s); OP is <= or >=.
// A unit may be joined to its number ("0.2C"); a time may also be given in min
// or h, a resistance in ohm. An `end` line belongs to the step above it.
// `loop A 3` goes back to A three times.

// The text of a program; readProgramText gives the same program back for every
// program programRefusals accepts.
std::string programText(const StepProgram& program);

// The text of one end, as its `end` line writes it after "end ":
// "voltage <= 3 V next".
std::string stepEndText(const StepEnd& end);

struct ProgramReading {
  std::optional<StepProgram> program;  // none when the text is not a program
  std::string problem;                 // then the first line that is wrong and what is wrong with it
};

// Reads a program text. Any bytes give a reading, never an exception.
ProgramReading readProgramText(std::string_view text);

}  // namespace kelvora
