#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/step_program.h"

namespace kelvora {

// A step program as the 試験プログラム dialog shows it: the header's figures as
// texts (empty: off) and one row of texts a step, each in the program text's
// own words, so the program room's reader judges what is typed and names
// what is wrong with it.

struct StepRow {
  std::string label;    // without the colon
  std::string kind;     // the program text's word: cc, cp, cr, rest, pulse, loop
  std::string setting;  // the rest of the step's line: "0.5 A", "1 A for 10 s", "A 3 until voltage <= 3 V"
  std::string ends;     // the step's ends as their `end` lines write them, joined by kEndSeparator
  bool operator==(const StepRow&) const = default;
};

inline constexpr const char* kEndSeparator = "; ";

struct ProgramFields {
  std::string name;
  std::string ratedAh;
  std::string deltaVolt;
  std::string lowestVolt;
  std::string longestSec;
  std::string mostAh;
  std::vector<StepRow> rows;
  bool operator==(const ProgramFields&) const = default;
};

ProgramFields programFields(const StepProgram& program);

struct FieldsReading {
  std::optional<StepProgram> program;
  std::string problem;  // what is wrong, named by its field or its step
};

FieldsReading readProgramFields(const ProgramFields& fields);

}  // namespace kelvora
