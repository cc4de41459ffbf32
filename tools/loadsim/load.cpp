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

// The setpoint word of `mode` in a reply; nullptr for a mode without one.
std::uint16_t* setpointWord(StatusFields& s, std::uint8_t mode) {
  if (mode == kModeCC) return &s.ccData;
  if (mode == kModeCP) return &s.cpData;
  if (mode == kModeCR) return &s.crData;
  return nullptr;
}

// The reply with exactly one of the fields a read-back compares made wrong. A
// wrong mode comes with the true setpoint in the wrong mode's word, so the
// setpoint a host reads for the reported mode still matches.
StatusFields misreported(StatusFields s, Misreport field) {
  switch (field) {
    case Misreport::None: break;
    case Misreport::MaxAmp: ++s.maxAmp; break;
    case Misreport::MaxPower: ++s.maxPower; break;
    case Misreport::Mode: {
      const std::uint16_t* active = setpointWord(s, s.mode);
      s.mode = s.mode == kModeCC ? kModeCP : kModeCC;
      if (active != nullptr) *setpointWord(s, s.mode) = *active;
      break;
    }
    case Misreport::Setpoint:
      if (std::uint16_t* word = setpointWord(s, s.mode)) ++*word;
      break;
    case Misreport::PcControl: s.statusByte ^= 0x01; break;
    case Misreport::LoadOn: s.statusByte ^= 0x02; break;
  }
  return s;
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
  switchLoad(request.loadOn);
}

void Load::switchLoad(bool on) {
  if (loadOn && !on) battery.holdDrop(operatingPoint().amps);
  loadOn = on;
}

OperatingPoint Load::operatingPoint() const {
  double amps = 0;
  if (loadOn) {
    if (mode == kModeCC) {
      amps = ccData / 1000.0;
    } else if (mode == kModeCP) {
      amps = battery.ampsForPower(cpData / 10.0);
    } else if (mode == kModeCR) {
      amps = battery.ampsForResistance(crData / 100.0);
    }
    amps = std::min({amps, maxAmp / 1000.0, battery.shortCircuitAmps()});
    if (battery.terminalVolt(amps) * amps > maxPower / 10.0)
      amps = std::min(amps, battery.ampsForPower(maxPower / 10.0));
  }
  return OperatingPoint{amps, battery.terminalVolt(amps)};
}

void Load::run(double seconds) {
  if (loadOn) {
    battery.discharge(operatingPoint().amps, seconds);
  } else {
    battery.rest(seconds);
  }
}

StatusFields Load::status() const {
  const OperatingPoint p = operatingPoint();
  StatusFields s;
  s.amp = toWord(p.amps * 1000 + (p.amps > 0 ? ampReadingOffset : 0));
  s.volt = toLong(p.volts * 1000);
  s.wat = toWord(p.volts * p.amps * 10);
  s.ohm = p.amps > 0 ? toWord(p.volts / p.amps * 100) : 0;
  s.maxAmp = maxAmp;
  s.maxPower = maxPower;
  s.statusByte =
      static_cast<std::uint8_t>((pcControl ? 0x01 : 0) | (loadOn ? 0x02 : 0) | (faults.forcedFlags & kForceableFlags));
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
  const std::uint8_t from = faults.answerAs >= 0 ? static_cast<std::uint8_t>(faults.answerAs) : address;
  const Frame frame = encodeStatusReply(from, misreported(status(), faults.misreport));
  const std::size_t size = faults.shortReply ? kFrameSize - 1 : kFrameSize;
  return {frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace kelvora::loadsim
