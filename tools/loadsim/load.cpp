#include "loadsim/load.h"

#include <algorithm>

#include "core/numbers.h"

namespace kelvora::loadsim {
namespace {

std::uint16_t toWord(double value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(roundHalfEvenInt64(value), 0, 0xFFFF));
}

std::uint32_t toLong(double value) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(roundHalfEvenInt64(value), 0, 0xFFFFFFFFLL));
}

}  // namespace

void Load::takeSettings(const SettingsRequest& request) {
  if (faults.ignoreSettings) return;
  maxAmp = request.maxAmp;
  maxPower = request.maxPower;
  mode = request.mode;
  if (mode == kModeCC) ccData = request.data;
  if (mode == kModeCP) cpData = request.data;
  if (mode == kModeCR) crData = request.data;
}

void Load::takeControl(const ControlRequest& request) {
  pcControl = request.pcControl;
  loadOn = request.loadOn;
}

OperatingPoint Load::operatingPoint() const {
  double amps = 0;
  if (loadOn) {
    if (mode == kModeCC) {
      amps = ccData / 1000.0;
    } else if (mode == kModeCP) {
      amps = battery.ampsForPower(cpData / 10.0);
    } else if (mode == kModeCR) {
      const double ohms = crData / 100.0;
      amps = ohms > 0 ? battery.openCircuitVolt() / (ohms + battery.resistanceOhm) : battery.shortCircuitAmps();
    }
    amps = std::min({amps, maxAmp / 1000.0, battery.shortCircuitAmps()});
    if (battery.terminalVolt(amps) * amps > maxPower / 10.0) amps = std::min(amps, battery.ampsForPower(maxPower / 10.0));
  }
  return OperatingPoint{amps, battery.terminalVolt(amps)};
}

void Load::run(double seconds) { battery.discharge(operatingPoint().amps, seconds); }

StatusFields Load::status() const {
  const OperatingPoint p = operatingPoint();
  StatusFields s;
  s.amp = toWord(p.amps * 1000);
  s.volt = toLong(p.volts * 1000);
  s.wat = toWord(p.volts * p.amps * 10);
  s.ohm = p.amps > 0 ? toWord(p.volts / p.amps * 100) : 0;
  s.maxAmp = maxAmp;
  s.maxPower = maxPower;
  s.statusByte = static_cast<std::uint8_t>((pcControl ? 0x01 : 0) | (loadOn ? 0x02 : 0) |
                                           (faults.forcedFlags & kForceableFlags));
  s.mode = mode;
  s.ccData = ccData;
  s.cpData = cpData;
  s.crData = crData;
  return s;
}

std::vector<std::uint8_t> Load::statusReply(std::mt19937& random) const {
  if (faults.silent) return {};
  if (faults.garbageBytes >= static_cast<std::int32_t>(kFrameSize)) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(faults.garbageBytes));
    for (auto& b : noise) b = static_cast<std::uint8_t>(byte(random));
    return noise;
  }
  const Frame frame = encodeStatusReply(address, status());
  const std::size_t size = faults.shortReply ? kFrameSize - 1 : kFrameSize;
  return {frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace kelvora::loadsim
