#pragma once
#include <array>
#include <string_view>

#include "core/step_program.h"

namespace kelvora {

// Programs made from a few figures, for the dialog to start from.

enum class ProgramTemplate : std::int8_t {
  ConstantCurrent,  // one CC step to the end voltage
  ConstantPower,    // one CP step to the end voltage
  FallingCurrent,   // CC at the current, then at a half and a quarter of it, each to the end voltage
  RestRecover,      // CC to the end voltage, a rest, twice more: what the cell gives after it recovered
  PulseMap,         // at every 10 % of the rated capacity a rest, a pulse and a rest, until the end voltage
};

struct TemplateEntry {
  ProgramTemplate kind;
  std::string_view name;  // as the dialog offers it, and the program's name
};

inline constexpr std::array<TemplateEntry, 5> kProgramTemplates{{
    {ProgramTemplate::ConstantCurrent, "定電流"},
    {ProgramTemplate::ConstantPower, "定電力"},
    {ProgramTemplate::FallingCurrent, "3 段階の電流"},
    {ProgramTemplate::RestRecover, "休止と回復"},
    {ProgramTemplate::PulseMap, "パルスマップ"},
}};

struct TemplateFigures {
  double ratedAh = 2;     // Ah
  double amp = 0.4;       // A: the discharge current (the first stage's for FallingCurrent)
  double watt = 5;        // W: ConstantPower's power
  double endVolt = 3;     // V
  double restSec = 1800;  // s: RestRecover's rest
  // PulseMap: the rest before each pulse (the open-circuit voltage at its end),
  // the pulse, and the rest after it.
  double mapRestSec = 600;
  double pulseAmp = 1;  // A, from no load: R = (V at rest - V at the pulse's end) / pulseAmp
  double pulseSec = 10;
  double afterPulseSec = 60;
};

// The program of a template for the figures.
StepProgram templateProgram(ProgramTemplate kind, const TemplateFigures& figures);

}  // namespace kelvora
