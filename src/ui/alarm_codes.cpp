#include "ui/alarm_codes.h"

#include <array>

namespace kelvora {

std::int16_t alarmCodeOf(const DeviceStatus& status, std::int16_t comError) {
  if (comError != 0) return comError;
  // Later tests override earlier ones, so OverHeat ranks highest.
  std::int16_t code = 0;
  if (isTrue(status.WrongVolt)) code = 13;
  if (isTrue(status.OverPower)) code = 12;
  if (isTrue(status.OverVolt)) code = 11;
  if (isTrue(status.OverHeat)) code = 10;
  return code;
}

AlarmLook alarmLookOf(std::int16_t code) {
  struct Entry {
    std::int16_t code;
    AlarmLook look;
  };
  static constexpr std::array<Entry, 8> kLooks{{
      {0, {"None", false}},
      {1, {"COM Err 1", true}},
      {2, {"COM Err 2", true}},
      {3, {"COM Err 3", true}},
      {10, {"OverHeat", true}},
      {11, {"OverVolt", true}},
      {12, {"OverPower", true}},
      {13, {"WrongVolt", true}},
  }};
  for (const Entry& e : kLooks)
    if (e.code == code) return e.look;
  return {"-", false};
}

}  // namespace kelvora
