#include "device/frame_decode.h"

#include <limits>

#include "core/load_tables.h"
#include "device/device_units.h"
#include "device/frame_build.h"

namespace kelvora {
namespace {

class ReplyBytes {
 public:
  explicit ReplyBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int32_t byte(std::size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
  std::int32_t word(std::size_t first) const { return byte(first) + 256 * byte(first + 1); }
  std::int32_t volt() const {
    const std::int64_t mv = word(5) + 65536LL * word(7);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(mv > kMax ? kMax : mv);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

std::optional<std::span<const std::uint8_t>> findStatusReply(std::span<const std::uint8_t> bytes,
                                                             std::uint8_t address) {
  const std::size_t size = static_cast<std::size_t>(kFrameSize);
  for (std::size_t at = 0; at + size <= bytes.size(); ++at) {
    const std::span<const std::uint8_t> frame = bytes.subspan(at, size);
    if (frame[0] == kFrameHeader && frame[1] == address && frame[2] == kCmdStatus &&
        frame[size - 1] == fncFrame_CheckSum(frame))
      return frame;
  }
  return std::nullopt;
}

void subFrame_StatusParse(State& state, std::span<const std::uint8_t> bytes) {
  const ReplyBytes b(bytes);
  DeviceReply& r = state.Reply;
  r.RawAmp = b.word(3);
  r.RawVolt = b.volt();
  r.RawWat = b.word(9);
  r.RawMaxAmp = b.word(11);
  r.RawMaxPower = b.word(13);
  r.RawOhm = b.word(15);
  subStatusBit_Split(state, static_cast<std::int16_t>(b.byte(17)));
  r.RawPC = state.StatusBit[0];
  r.RawLoad = state.StatusBit[1];
  r.RawWrongVolt = state.StatusBit[2];
  r.RawOverHeat = state.StatusBit[3];
  r.RawOverVolt = state.StatusBit[4];
  r.RawOverPower = state.StatusBit[5];
  r.RawMode = static_cast<std::int16_t>(b.byte(18));
  r.RawCCData = b.word(19);
  r.RawCPData = b.word(21);
  r.RawCRData = b.word(23);
  switch (r.RawMode) {
    case kModeCC: r.RawData = r.RawCCData; break;
    case kModeCP: r.RawData = r.RawCPData; break;
    case kModeCR: r.RawData = r.RawCRData; break;
    default: break;
  }
}

void subStatusBit_Split(State& state, std::int16_t value) {
  for (Flag& bit : state.StatusBit) {
    bit = toFlag(value % 2 != 0);
    value = static_cast<std::int16_t>(value / 2);
  }
}

void subStatus_Store(State& state, Channel ch) {
  const DeviceReply& r = state.Reply;
  DeviceStatus& s = state.Status[ch];
  s.pvAmp = fromDevice(r.RawAmp, kCurrentUnit);
  s.pvVolt = fromDevice(r.RawVolt, kVoltageUnit);
  s.pvWat = fromDevice(r.RawWat, kPowerUnit);
  s.MaxAmp = fromDevice(r.RawMaxAmp, kCurrentUnit);
  s.MaxPower = fromDevice(r.RawMaxPower, kPowerUnit);
  s.pvOhm = fromDevice(r.RawOhm, kResistanceUnit);
  s.PCControl = r.RawPC;
  s.LoadOn = r.RawLoad;
  s.WrongVolt = r.RawWrongVolt;
  s.OverHeat = r.RawOverHeat;
  s.OverVolt = r.RawOverVolt;
  s.OverPower = r.RawOverPower;
  s.TestMode = r.RawMode;
  const DeviceUnit* unit = setpointUnit(r.RawMode);
  s.TestData = unit ? fromDevice(r.RawData, *unit) : 0;
  s.CCData = fromDevice(r.RawCCData, kCurrentUnit);
  s.CPData = fromDevice(r.RawCPData, kPowerUnit);
  s.CRData = fromDevice(r.RawCRData, kResistanceUnit);
  ++s.Commits;
}

}  // namespace kelvora
