#pragma once
#include <cstdint>

namespace kelvora::loadsim {

// Status bits a load can be told to report whatever its state.
inline constexpr std::uint8_t kFlagWrongVolt = 0x04;
inline constexpr std::uint8_t kFlagOverHeat = 0x08;
inline constexpr std::uint8_t kFlagOverVolt = 0x10;
inline constexpr std::uint8_t kFlagOverPower = 0x20;
inline constexpr std::uint8_t kForceableFlags = kFlagWrongVolt | kFlagOverHeat | kFlagOverVolt | kFlagOverPower;

// The one field of a status reply a load can be told to report wrong while it
// takes every frame as usual.
enum class Misreport { None, MaxAmp, MaxPower, Mode, Setpoint, PcControl, LoadOn };

// Fault switches of one load; all off by default.
struct Faults {
  bool silent = false;            // never answers a status request
  std::int32_t delayMs = 0;       // extra time before each reply
  bool shortReply = false;        // answers with the first 25 bytes only
  std::int32_t garbageBytes = 0;  // when 26 or more: answers with that many random bytes
  std::int32_t answerAs = -1;     // 0..255: replies carry this address instead of its own
  bool ignoreSettings = false;    // settings frames have no effect
  std::uint8_t forcedFlags = 0;   // kFlag* bits set in every reply
  Misreport misreport = Misreport::None;
};

}  // namespace kelvora::loadsim
