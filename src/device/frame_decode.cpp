#include "device/frame_decode.h"

#include <limits>

#include "core/load_tables.h"
#include "device/device_units.h"
#include "device/frame_build.h"
#include "device/frame_layout.h"

namespace kelvora {
namespace {

class ReplyBytes {
 public:
  explicit ReplyBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // The field's number, low byte first, saturated at the largest 32-bit value.
  std::int32_t operator[](const FrameField& field) const {
    std::int64_t value = 0;
    for (std::size_t i = field.length; i-- > 0;) value = 256 * value + byte(field.offset + i);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
  }

 private:
  std::int32_t byte(std::size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

std::optional<std::span<const std::uint8_t>> findStatusReply(std::span<const std::uint8_t> bytes,
                                                             std::uint8_t address) {
  const std::size_t size = static_cast<std::size_t>(kFrameSize);
  const EnvelopeLayout& at = kEnvelopeLayout;
  for (std::size_t first = 0; first + size <= bytes.size(); ++first) {
    const std::span<const std::uint8_t> frame = bytes.subspan(first, size);
    if (frame[at.header.offset] == kFrameHeader && frame[at.address.offset] == address &&
        frame[at.command.offset] == kCmdStatus && frame[at.checksum.offset] == fncFrame_CheckSum(frame))
      return frame;
  }
  return std::nullopt;
}

DeviceReply subFrame_StatusParse(std::span<const std::uint8_t> bytes, const DeviceReply& before) {
  const ReplyBytes b(bytes);
  const StatusReplyLayout& at = kStatusReplyLayout;
  DeviceReply r;
  r.RawAmp = b[at.amp];
  r.RawVolt = b[at.volt];
  r.RawWat = b[at.wat];
  r.RawMaxAmp = b[at.maxAmp];
  r.RawMaxPower = b[at.maxPower];
  r.RawOhm = b[at.ohm];
  const std::array<Flag, 8> bits = subStatusBit_Split(static_cast<std::int16_t>(b[at.status]));
  r.RawPC = bits[kStatusBitPC];
  r.RawLoad = bits[kStatusBitLoad];
  r.RawWrongVolt = bits[kStatusBitWrongVolt];
  r.RawOverHeat = bits[kStatusBitOverHeat];
  r.RawOverVolt = bits[kStatusBitOverVolt];
  r.RawOverPower = bits[kStatusBitOverPower];
  r.RawMode = static_cast<std::int16_t>(b[at.mode]);
  r.RawCCData = b[at.ccData];
  r.RawCPData = b[at.cpData];
  r.RawCRData = b[at.crData];
  switch (r.RawMode) {
    case kModeCC: r.RawData = r.RawCCData; break;
    case kModeCP: r.RawData = r.RawCPData; break;
    case kModeCR: r.RawData = r.RawCRData; break;
    default: r.RawData = before.RawData; break;
  }
  return r;
}

std::array<Flag, 8> subStatusBit_Split(std::int16_t value) {
  std::array<Flag, 8> bits{};
  for (Flag& bit : bits) {
    bit = toFlag(value % 2 != 0);
    value = static_cast<std::int16_t>(value / 2);
  }
  return bits;
}

void subStatus_Store(const DeviceReply& r, DeviceStatus& s) {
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
