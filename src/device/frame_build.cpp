#include "device/frame_build.h"

#include <algorithm>

namespace kelvora {
namespace {

std::uint8_t clampToByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 0xFF)); }

// A field of one byte or of two, low byte first, clamped into its range.
void putField(Frame& frame, const FrameField& field, std::int32_t value) {
  if (field.length == 1) {
    frame[field.offset] = clampToByte(value);
    return;
  }
  subWord_Split(value, frame[field.offset + 1], frame[field.offset]);
}

// The header, the address, the command and a zero payload; the builder fills
// its payload, then seals.
Frame startFrame(const RequestStage& stage, std::uint8_t command) {
  Frame frame{};
  putField(frame, kEnvelopeLayout.header, kFrameHeader);
  putField(frame, kEnvelopeLayout.address, stage.StageAddress);
  putField(frame, kEnvelopeLayout.command, command);
  return frame;
}

Frame sealed(Frame frame) {
  putField(frame, kEnvelopeLayout.checksum, fncFrame_CheckSum(frame));
  return frame;
}

}  // namespace

Frame subFrame_StatusMake(const RequestStage& stage) { return sealed(startFrame(stage, kCmdStatus)); }

Frame subFrame_ControlMake(const RequestStage& stage) {
  Frame frame = startFrame(stage, kCmdControl);
  const int pc = isTrue(stage.StagePC) ? kControlLayout.pcControlBit : 0;
  const int load = isTrue(stage.StageLoad) ? kControlLayout.loadOnBit : 0;
  putField(frame, kControlLayout.control, pc + load);
  return sealed(frame);
}

Frame subFrame_SettingMake(const RequestStage& stage) {
  Frame frame = startFrame(stage, kCmdSetting);
  putField(frame, kSettingLayout.maxAmp, stage.StageMaxAmp);
  putField(frame, kSettingLayout.maxPower, stage.StageMaxPower);
  putField(frame, kSettingLayout.address, stage.StageAddress);
  putField(frame, kSettingLayout.mode, stage.StageMode);
  putField(frame, kSettingLayout.data, stage.StageData);
  return sealed(frame);
}

std::int16_t fncFrame_CheckSum(std::span<const std::uint8_t> frame) {
  std::int32_t sum = 0;
  for (std::uint8_t b : frame.first(std::min(frame.size(), kEnvelopeLayout.checksum.offset))) sum += b;
  return static_cast<std::int16_t>(sum % 256);
}

void subWord_Split(std::int32_t value, std::uint8_t& high, std::uint8_t& low) {
  const std::int32_t word = std::clamp(value, 0, 0xFFFF);
  high = static_cast<std::uint8_t>(word / 256);
  low = static_cast<std::uint8_t>(word & 0xFF);
}

}  // namespace kelvora
