#pragma once
#include <cstdint>

#include "core/records.h"

namespace kelvora {

// The alarm code of a channel: its communication error when there is one,
// otherwise the status flag of highest rank (OverHeat 10, OverVolt 11,
// OverPower 12, WrongVolt 13), otherwise 0.
std::int16_t alarmCodeOf(const DeviceStatus& status, ComCode comError);

struct AlarmLook {
  const char* caption;
  bool red;         // red background, otherwise the face colour
  const char* tip;  // the field's tooltip: what a communication error means and what to check; "" for none
};
// Caption, colour and tooltip of the alarm field for a code; "-" on face for unknown codes.
AlarmLook alarmLookOf(std::int16_t code);

}  // namespace kelvora
