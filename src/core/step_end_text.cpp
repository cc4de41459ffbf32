#include "core/step_end_text.h"

#include "core/numbers.h"

namespace kelvora {
namespace {

const char* quantityWord(StepQuantity q) {
  switch (q) {
    case StepQuantity::Voltage: return "voltage";
    case StepQuantity::StepTime: return "time";
    case StepQuantity::StepAh: return "ah";
    case StepQuantity::StepWh: return "wh";
    case StepQuantity::TestAh: return "testah";
    case StepQuantity::TestWh: return "testwh";
    case StepQuantity::VoltageDrop: return "drop";
    case StepQuantity::VoltageSlope: return "slope";
  }
  return "";
}

std::string valueText(StepQuantity q, double value) {
  if (q == StepQuantity::Voltage || q == StepQuantity::VoltageDrop) return formatNumber(value, Pattern::Fixed3);
  return formatShortDecimal(value);
}

std::string actionText(const StepEnd& end) {
  switch (end.action) {
    case StepAction::Next: return "next";
    case StepAction::Goto: return "goto " + end.target;
    case StepAction::Stop: return "stop " + end.target;
  }
  return {};
}

}  // namespace

std::string stepEndText(const StepEnd& end) {
  return std::string(quantityWord(end.quantity)) + (end.comparison == StepComparison::AtMost ? " <= " : " >= ") +
         valueText(end.quantity, end.value) + " " + actionText(end);
}

}  // namespace kelvora
