#pragma once
#include <cstdint>
#include <span>

#include "core/records.h"
#include "device/frame_layout.h"

namespace kelvora {

inline constexpr std::uint8_t kFrameHeader = 0xAA;
inline constexpr std::uint8_t kCmdSetting = 0x90;
inline constexpr std::uint8_t kCmdStatus = 0x91;
inline constexpr std::uint8_t kCmdControl = 0x92;

// Each builder returns all 26 bytes of its frame, built from the staged values. A
// staged value outside its field is clamped into it (0..255 for one byte, 0..65535
// for two), so a wrong value never turns into a different small one.
Frame subFrame_StatusMake(const RequestStage& stage);
Frame subFrame_ControlMake(const RequestStage& stage);
Frame subFrame_SettingMake(const RequestStage& stage);

// Sum of bytes 0..24 modulo 256.
std::int16_t fncFrame_CheckSum(std::span<const std::uint8_t> frame);

// The value clamped to 0..65535, split into its high and its low byte.
void subWord_Split(std::int32_t value, std::uint8_t& high, std::uint8_t& low);

}  // namespace kelvora
