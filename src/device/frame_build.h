#pragma once
#include <cstdint>
#include <span>

#include "core/state.h"

namespace kelvora {

inline constexpr std::uint8_t kFrameHeader = 0xAA;
inline constexpr std::uint8_t kCmdSetting = 0x90;
inline constexpr std::uint8_t kCmdStatus = 0x91;
inline constexpr std::uint8_t kCmdControl = 0x92;

// Each builder overwrites all 26 bytes of state.SendFrame from state.Stage. A staged
// value outside its field is clamped into it (0..255 for one byte, 0..65535 for two),
// so a wrong value never turns into a different small one.
void subFrame_StatusMake(State& state);
void subFrame_ControlMake(State& state);
void subFrame_SettingMake(State& state);

// Sum of bytes 0..24 modulo 256.
std::int16_t fncFrame_CheckSum(std::span<const std::uint8_t> frame);

// The value clamped to 0..65535, split into its high and its low byte.
void subWord_Split(std::int32_t value, std::uint8_t& high, std::uint8_t& low);

}  // namespace kelvora
