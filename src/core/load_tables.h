#pragma once
#include <array>
#include <cstdint>

#include "core/numbers.h"

namespace kelvora {

// What the program knows of the loads, in one place: their test modes, their
// models, and the codes a channel's communication and status end in.

// Test modes by the number the loads, the records and the settings file use.
enum TestModeNumber : std::int16_t { kModeNone = 0, kModeCC = 1, kModeCP = 2, kModeCR = 3 };

struct ModeInfo {
  const char* name;  // "CC"; "-" for no mode
  const char* unit;  // unit symbol of the setpoint; "-" for no mode
  Pattern pattern;   // how a setpoint of the mode is shown and written
};

inline constexpr std::array<ModeInfo, 4> kModes{{
    {"-", "-", Pattern::Fixed3},
    {"CC", "A", Pattern::Fixed3},
    {"CP", "W", Pattern::Fixed1},
    {"CR", "Ω", Pattern::Fixed2},
}};

// The mode of a setpoint (CC, CP or CR); nullptr for mode 0 and for numbers
// no load reports, which an edited file or a garbled reply can hold.
const ModeInfo* setpointMode(long mode);

// Load models by their position in the model list (ChannelSetting.UseModel).
struct ModelInfo {
  const char* name;
  double maxAmp;    // A
  double maxPower;  // W
};

inline constexpr std::array<ModelInfo, 2> kModels{{
    {"3710A", 30, 150},
    {"3711A", 30, 300},
}};

// nullptr for a position that names no model.
const ModelInfo* modelAt(long position);

// ChannelRun.ComError: how a channel's communication failed. PortFailed and
// NoReply are also the results of the serial transactions, with Ok for success.
enum class ComCode : std::int16_t { Ok = 0, PortFailed = 1, NoReply = 2, Mismatch = 3 };

// The number a ComCode stands for as an alarm code: 0 to 3.
constexpr std::int16_t alarmCode(ComCode code) { return static_cast<std::int16_t>(code); }

// ChannelRun.AlarmCode: a ComCode, or one of these status alarms of the load.
enum StatusAlarm : std::int16_t {
  kAlarmOverHeat = 10,
  kAlarmOverVolt = 11,
  kAlarmOverPower = 12,
  kAlarmWrongVolt = 13,
};

// The caption of an alarm code as the alarm field shows it: "None", "COM Err 1"
// to "COM Err 3", "OverHeat", "OverVolt", "OverPower", "WrongVolt"; "-" for a
// code that is neither, which an edited sample file can hold.
const char* alarmCaption(long code);
// True for the codes above other than 0: a failure or a status alarm.
bool isAlarm(long code);

}  // namespace kelvora
