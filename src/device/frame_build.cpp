#include "device/frame_build.h"

#include <algorithm>

namespace kelvora {
namespace {

std::uint8_t clampToByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 0xFF)); }

// Bytes 0..2 and a zero payload; the builder fills its payload, then seals.
void startFrame(State& state, std::uint8_t command) {
  state.SendFrame.fill(0);
  state.SendFrame[0] = kFrameHeader;
  state.SendFrame[1] = clampToByte(state.Stage.StageAddress);
  state.SendFrame[2] = command;
}

void sealFrame(State& state) {
  state.SendFrame[kFrameSize - 1] = static_cast<std::uint8_t>(fncFrame_CheckSum(state.SendFrame));
}

// A little-endian two-byte field starting at byte `first`.
void putWord(State& state, std::size_t first, std::int32_t value) {
  subWord_Split(value, state.SendFrame[first + 1], state.SendFrame[first]);
}

}  // namespace

void subFrame_StatusMake(State& state) {
  startFrame(state, kCmdStatus);
  sealFrame(state);
}

void subFrame_ControlMake(State& state) {
  startFrame(state, kCmdControl);
  const int pc = isTrue(state.Stage.StagePC) ? 1 : 0;
  const int load = isTrue(state.Stage.StageLoad) ? 1 : 0;
  state.SendFrame[3] = static_cast<std::uint8_t>(2 * pc + load);
  sealFrame(state);
}

void subFrame_SettingMake(State& state) {
  const RequestStage& stage = state.Stage;
  startFrame(state, kCmdSetting);
  putWord(state, 3, stage.StageMaxAmp);
  putWord(state, 5, stage.StageMaxPower);
  state.SendFrame[7] = state.SendFrame[1];
  state.SendFrame[8] = clampToByte(stage.StageMode);
  putWord(state, 9, stage.StageData);
  sealFrame(state);
}

std::int16_t fncFrame_CheckSum(std::span<const std::uint8_t> frame) {
  std::int32_t sum = 0;
  for (std::uint8_t b : frame.first(std::min<std::size_t>(frame.size(), kFrameSize - 1))) sum += b;
  return static_cast<std::int16_t>(sum % 256);
}

void subWord_Split(std::int32_t value, std::uint8_t& high, std::uint8_t& low) {
  const std::int32_t word = std::clamp(value, 0, 0xFFFF);
  high = static_cast<std::uint8_t>(word / 256);
  low = static_cast<std::uint8_t>(word & 0xFF);
}

}  // namespace kelvora
