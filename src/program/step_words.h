#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/step_program.h"

namespace kelvora {

// The words of the program text for the steps' kinds and their ends'
// quantities, with the units the text writes them in and the names the
// refusals and the preview give them: one table that the reader, the writer
// and the checks share.

struct KindWord {
  StepKind kind;
  std::string_view word;  // the program text's word: "cc"
  std::string_view name;  // as a message names it: "定電流"
};

inline constexpr std::array<KindWord, 6> kKindWords{{
    {StepKind::CC, "cc", "定電流"},
    {StepKind::CP, "cp", "定電力"},
    {StepKind::CR, "cr", "定抵抗"},
    {StepKind::Rest, "rest", "休止"},
    {StepKind::Pulse, "pulse", "パルス"},
    {StepKind::Loop, "loop", "ループ"},
}};

struct QuantityWord {
  StepQuantity quantity;
  std::string_view word;  // "voltage"
  std::string_view unit;  // "V"
  std::string_view name;  // "電圧"
};

inline constexpr std::array<QuantityWord, 8> kQuantityWords{{
    {StepQuantity::Voltage, "voltage", "V", "電圧"},
    {StepQuantity::StepTime, "time", "s", "ステップ時間"},
    {StepQuantity::StepAh, "ah", "Ah", "ステップ容量"},
    {StepQuantity::StepWh, "wh", "Wh", "ステップ電力量"},
    {StepQuantity::TestAh, "test-ah", "Ah", "試験容量"},
    {StepQuantity::TestWh, "test-wh", "Wh", "試験電力量"},
    {StepQuantity::VoltageDrop, "drop", "V", "最高電圧からの低下 (-ΔV)"},
    {StepQuantity::VoltageSlope, "slope", "V/s", "dV/dt"},
}};

const KindWord& kindWord(StepKind kind);
const QuantityWord& quantityWord(StepQuantity quantity);

// A control character (a tab among them), which no name, label or reason holds.
constexpr bool isControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The current a CC or pulse step asks for, in A: a C-rate through the rated capacity.
constexpr double stepAmps(const Step& step, double ratedAh) {
  return step.kind == StepKind::CC && step.cRate ? step.value * ratedAh : step.value;
}

// How a message names a step: "ステップ 3 (B)", or "ステップ 3" without a label;
// `index` counts from 0.
std::string stepName(std::size_t index, const Step& step);

}  // namespace kelvora
