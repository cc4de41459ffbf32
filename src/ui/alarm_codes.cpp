#include "ui/alarm_codes.h"

#include "core/load_tables.h"

namespace kelvora {

std::int16_t alarmCodeOf(const DeviceStatus& status, std::int16_t comError) {
  if (comError != 0) return comError;
  // Later tests override earlier ones, so OverHeat ranks highest.
  std::int16_t code = kComOk;
  if (isTrue(status.WrongVolt)) code = kAlarmWrongVolt;
  if (isTrue(status.OverPower)) code = kAlarmOverPower;
  if (isTrue(status.OverVolt)) code = kAlarmOverVolt;
  if (isTrue(status.OverHeat)) code = kAlarmOverHeat;
  return code;
}

AlarmLook alarmLookOf(std::int16_t code) { return {alarmCaption(code), isAlarm(code)}; }

}  // namespace kelvora
