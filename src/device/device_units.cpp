#include "device/device_units.h"

#include <algorithm>

#include "core/load_tables.h"

namespace kelvora {
namespace {

constexpr std::int32_t kWordFieldMax = 0xFFFF;

}  // namespace

const DeviceUnit* setpointUnit(long mode) {
  switch (mode) {
    case kModeCC: return &kCurrentUnit;
    case kModeCP: return &kPowerUnit;
    case kModeCR: return &kResistanceUnit;
    default: return nullptr;
  }
}

std::int32_t toDeviceWord(double value, const DeviceUnit& unit) {
  return std::clamp(roundHalfEvenInt32(value * unit.perUnit), 0, kWordFieldMax);
}

double fromDevice(std::int32_t raw, const DeviceUnit& unit) {
  double value = 0;
  parseDecimal(formatNumber(raw / static_cast<double>(unit.perUnit), unit.decimals), value);
  return value;
}

}  // namespace kelvora
