#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/state.h"

namespace kelvora {

// Where each field of a frame lies: `length` bytes from byte `offset` on. Numbers
// of two or four bytes are unsigned and stored low byte first. The builders and
// the decoder take every position from the tables below, one table per frame kind.
struct FrameField {
  std::string_view name;
  std::size_t offset;
  std::size_t length;
};

// One frame on the line, bytes 0 to 25.
using Frame = std::array<std::uint8_t, kFrameSize>;

// The bytes every frame has, requests and status replies alike. The payload in
// between is the command's; every payload byte a command leaves unused is 0.
// The status request is this frame with an empty payload.
struct EnvelopeLayout {
  FrameField header{"FrameHeader", 0, 1};
  FrameField address{"address", 1, 1};
  FrameField command{"command", 2, 1};
  FrameField payload{"payload", 3, 22};
  FrameField checksum{"checksum", 25, 1};  // the sum of every byte before it, modulo 256
};
inline constexpr EnvelopeLayout kEnvelopeLayout{};

// The settings frame (CmdSetting): the load's limits, mode and setpoint.
struct SettingLayout {
  FrameField maxAmp{"StageMaxAmp", 3, 2};      // mA
  FrameField maxPower{"StageMaxPower", 5, 2};  // 0.1 W
  FrameField address{"StageAddress", 7, 1};    // the address byte once more
  FrameField mode{"StageMode", 8, 1};
  FrameField data{"StageData", 9, 2};  // the setpoint in the unit of the mode
};
inline constexpr SettingLayout kSettingLayout{};

// The control frame (CmdControl): the control source and the load switch, as
// two bits of one byte (the other way round from the status byte of a reply).
struct ControlLayout {
  FrameField control{"control byte", 3, 1};
  std::uint8_t loadOnBit = 0x01;
  std::uint8_t pcControlBit = 0x02;
};
inline constexpr ControlLayout kControlLayout{};

// The status reply (CmdStatus) a load answers a status request with.
struct StatusReplyLayout {
  FrameField amp{"RawAmp", 3, 2};    // mA
  FrameField volt{"RawVolt", 5, 4};  // mV
  FrameField wat{"RawWat", 9, 2};    // 0.1 W
  FrameField maxAmp{"RawMaxAmp", 11, 2};
  FrameField maxPower{"RawMaxPower", 13, 2};
  FrameField ohm{"RawOhm", 15, 2};  // 0.01 ohm
  FrameField status{"status byte", 17, 1};
  FrameField mode{"RawMode", 18, 1};
  FrameField ccData{"RawCCData", 19, 2};
  FrameField cpData{"RawCPData", 21, 2};
  FrameField crData{"RawCRData", 23, 2};
};
inline constexpr StatusReplyLayout kStatusReplyLayout{};

// The bits of the status byte, by their position in it (StatusBit's index);
// bits 6 and 7 mean nothing.
enum StatusBitIndex : std::size_t {
  kStatusBitPC = 0,
  kStatusBitLoad = 1,
  kStatusBitWrongVolt = 2,
  kStatusBitOverHeat = 3,
  kStatusBitOverVolt = 4,
  kStatusBitOverPower = 5,
};

static_assert(kEnvelopeLayout.checksum.offset + kEnvelopeLayout.checksum.length == kFrameSize);
static_assert(kEnvelopeLayout.payload.offset + kEnvelopeLayout.payload.length == kEnvelopeLayout.checksum.offset);

}  // namespace kelvora
