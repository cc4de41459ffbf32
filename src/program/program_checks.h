#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/step_program.h"

namespace kelvora {

// What a channel's load can be asked for.
struct ChannelCapacity {
  double maxAmp = 0;              // A
  double maxPowerW = 0;           // W
  double minOhm = 0;              // Ω
  double maxOhm = 0;              // Ω
  std::int32_t pollPeriodMs = 0;  // how often the channel is read while a step runs
};

// The capacity of a channel by its settings: its current and power limits
// (within its model's; no model, nothing), the CR range the
// dialog takes, and the given poll period.
ChannelCapacity channelCapacity(const ChannelSetting& setting, std::int32_t pollPeriodMs);

// Why a channel cannot take the program, one text for each rule a step (or the
// program) breaks, naming the step by its number and label: a mode the loads
// cannot do, a setpoint beyond the channel, a step or pulse shorter than two
// polls, a label that is not there or is taken twice, a loop without a count or
// a condition, a step that nothing ends. Empty: the program can run.
std::vector<std::string> programRefusals(const StepProgram& program, const ChannelCapacity& capacity);

}  // namespace kelvora
