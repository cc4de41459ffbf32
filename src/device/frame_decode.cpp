#include "device/frame_decode.h"

#include <limits>

#include "core/load_tables.h"
#include "core/numbers.h"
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

// The raw device value divided by its unit, through the pattern that keeps exactly
// the unit's decimals, so the double is the one nearest to the decimal quotient.
// The units are those of the setpoints of the modes: mA and mV as CC's, 0.1 W as
// CP's, 0.01 ohm as CR's.
const ModeInfo& kMilli = kModes[kModeCC];
const ModeInfo& kDeci = kModes[kModeCP];
const ModeInfo& kCenti = kModes[kModeCR];

double scaled(std::int32_t raw, const ModeInfo& unit) {
  double value = 0;
  parseDecimal(formatNumber(raw / static_cast<double>(unit.deviceFactor), unit.pattern), value);
  return value;
}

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
  s.pvAmp = scaled(r.RawAmp, kMilli);
  s.pvVolt = scaled(r.RawVolt, kMilli);
  s.pvWat = scaled(r.RawWat, kDeci);
  s.MaxAmp = scaled(r.RawMaxAmp, kMilli);
  s.MaxPower = scaled(r.RawMaxPower, kDeci);
  s.pvOhm = scaled(r.RawOhm, kCenti);
  s.PCControl = r.RawPC;
  s.LoadOn = r.RawLoad;
  s.WrongVolt = r.RawWrongVolt;
  s.OverHeat = r.RawOverHeat;
  s.OverVolt = r.RawOverVolt;
  s.OverPower = r.RawOverPower;
  s.TestMode = r.RawMode;
  const ModeInfo* mode = setpointMode(r.RawMode);
  s.TestData = mode ? scaled(r.RawData, *mode) : 0;
  s.CCData = scaled(r.RawCCData, kMilli);
  s.CPData = scaled(r.RawCPData, kDeci);
  s.CRData = scaled(r.RawCRData, kCenti);
  ++s.Commits;
}

}  // namespace kelvora
