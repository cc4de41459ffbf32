/*
 * Turns a template kind and a few figures into a complete step program. templateProgram takes the
 * name from the shared template table and the rated capacity from the figures, and steps() builds
 * the step list out of the small helpers above it. Loops find their way back by label, so a label
 * given to a step and the target given to loopBack must stay the same string.
 */
#include "program/program_templates.h"

#include <string>

namespace kelvora {
namespace {

// The points of a pulse map lie 10 % of the rated capacity apart.
constexpr double kMapStepShare = 0.1;
// It goes back at most this often: twenty points reach twice the rated
// capacity, well past any cell's end voltage.
constexpr double kMapMostReturns = 19;

// The target carries a label for Goto and the stop reason for Stop; with the default Next it stays
// empty.
StepEnd voltageDown(double volt, StepAction action = StepAction::Next, std::string target = {}) {
  return {StepQuantity::Voltage, StepComparison::AtMost, volt, action, std::move(target)};
}

StepEnd after(double seconds) {
  return {StepQuantity::StepTime, StepComparison::AtLeast, seconds, StepAction::Next, {}};
}

Step cc(double amp, std::vector<StepEnd> ends, std::string label = {}) {
  Step step;
  step.label = std::move(label);
  step.kind = StepKind::CC;
  step.value = amp;
  step.ends = std::move(ends);
  return step;
}

Step rest(double seconds, std::string label = {}) {
  Step step;
  step.label = std::move(label);
  step.kind = StepKind::Rest;
  step.ends = {after(seconds)};
  return step;
}

Step loopBack(std::string target, double returns) {
  Step step;
  step.kind = StepKind::Loop;
  step.target = std::move(target);
  step.value = returns;
  return step;
}

// A kind outside the enumeration falls through the switch and gives no steps.
std::vector<Step> steps(ProgramTemplate kind, const TemplateFigures& f) {
  switch (kind) {
    case ProgramTemplate::ConstantCurrent: return {cc(f.amp, {voltageDown(f.endVolt)})};
    case ProgramTemplate::ConstantPower: {
      Step step;
      step.kind = StepKind::CP;
      step.value = f.watt;
      step.ends = {voltageDown(f.endVolt)};
      return {step};
    }
    case ProgramTemplate::FallingCurrent:
      return {cc(f.amp, {voltageDown(f.endVolt)}, "1"), cc(f.amp / 2, {voltageDown(f.endVolt)}, "2"),
              cc(f.amp / 4, {voltageDown(f.endVolt)}, "3")};
    // Two returns after the first pass make three discharges, each followed by its rest.
    case ProgramTemplate::RestRecover:
      return {cc(f.amp, {voltageDown(f.endVolt)}, "discharge"), rest(f.restSec, "recover"), loopBack("discharge", 2)};
    case ProgramTemplate::PulseMap: {
      Step pulse;
      pulse.kind = StepKind::Pulse;
      pulse.value = f.pulseAmp;
      pulse.seconds = f.pulseSec;
      // With 2 Ah rated the share is 0.2 Ah, which takes half an hour at 0.4 A. Reaching it moves
      // on to the loop, while the end voltage stops the whole program from within the discharge.
      const StepEnd share{
          StepQuantity::StepAh, StepComparison::AtLeast, kMapStepShare * f.ratedAh, StepAction::Next, {}};
      return {rest(f.mapRestSec, "ocv"), pulse, rest(f.afterPulseSec),
              cc(f.amp, {share, voltageDown(f.endVolt, StepAction::Stop, "終止電圧")}, "discharge"),
              loopBack("ocv", kMapMostReturns)};
    }
  }
  return {};
}

}  // namespace

StepProgram templateProgram(ProgramTemplate kind, const TemplateFigures& figures) {
  StepProgram program;
  for (const TemplateEntry& entry : kProgramTemplates)
    if (entry.kind == kind) program.name = entry.name;
  program.ratedAh = figures.ratedAh;
  program.steps = steps(kind, figures);
  return program;
}

}  // namespace kelvora
