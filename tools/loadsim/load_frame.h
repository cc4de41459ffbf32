#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The load's side of the 26-byte frame protocol: header 0xAA, address, command,
// payload in bytes 3 to 24 (numbers low byte first), and in byte 25 the sum of
// bytes 0 to 24 modulo 256.
namespace kelvora::loadsim {

inline constexpr std::size_t kFrameSize = 26;
inline constexpr std::uint8_t kHeader = 0xAA;
inline constexpr std::uint8_t kCmdSetting = 0x90;
inline constexpr std::uint8_t kCmdStatus = 0x91;
inline constexpr std::uint8_t kCmdControl = 0x92;

using Frame = std::array<std::uint8_t, kFrameSize>;

// Sum of bytes 0 to 24 modulo 256.
std::uint8_t frameChecksum(const Frame& frame);

// Cuts the byte stream from the line into frames. A byte that cannot start a
// frame (no header there, or the checksum of the 26 bytes from it is wrong) is
// dropped, so the reader finds the next frame after noise or a torn frame.
class FrameReader {
 public:
  void feed(const std::uint8_t* data, std::size_t size);
  // The next whole frame, or nothing until more bytes arrive.
  std::optional<Frame> next();
  void clear() { buffer_.clear(); }
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::vector<std::uint8_t> buffer_;
};

// Payload of a settings frame (0x90).
struct SettingsRequest {
  std::uint16_t maxAmp = 0;    // mA
  std::uint16_t maxPower = 0;  // 0.1 W
  std::uint8_t mode = 0;       // 1 CC, 2 CP, 3 CR
  std::uint16_t data = 0;      // setpoint of that mode: mA, 0.1 W or 0.01 ohm
};
SettingsRequest decodeSettings(const Frame& frame);

// Payload of a control frame (0x92): bit 0 load on, bit 1 PC control.
struct ControlRequest {
  bool loadOn = false;
  bool pcControl = false;
};
ControlRequest decodeControl(const Frame& frame);

// The fields of a status reply, in device units.
struct StatusFields {
  std::uint16_t amp = 0;        // mA
  std::uint32_t volt = 0;       // mV
  std::uint16_t wat = 0;        // 0.1 W
  std::uint16_t maxAmp = 0;     // mA
  std::uint16_t maxPower = 0;   // 0.1 W
  std::uint16_t ohm = 0;        // 0.01 ohm
  std::uint8_t statusByte = 0;  // bit 0 PC, 1 load on, 2 WrongVolt, 3 OverHeat, 4 OverVolt, 5 OverPower
  std::uint8_t mode = 0;
  std::uint16_t ccData = 0;  // mA
  std::uint16_t cpData = 0;  // 0.1 W
  std::uint16_t crData = 0;  // 0.01 ohm
};
Frame encodeStatusReply(std::uint8_t address, const StatusFields& fields);

}  // namespace kelvora::loadsim
