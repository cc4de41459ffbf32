#include "poll/request_stage.h"

#include "core/load_tables.h"
#include "device/device_units.h"

namespace kelvora {

void stageRequest(const State& state, Channel ch, RequestStage& stage) {
  const ChannelSetting& setting = state.Setting[ch];
  stage.StageAddress = setting.Address;
  stage.StagePC = setting.ControlPC;
  stage.StageLoad = state.Run[ch].LoadRequest;
  stage.StageMaxAmp = toDeviceWord(setting.MaxAmp, kCurrentUnit);
  stage.StageMaxPower = toDeviceWord(setting.MaxPower, kPowerUnit);
  // A running program's step holds its own mode and setpoint in place of the channel's.
  const StepStage& step = state.StepStages[ch];
  const std::int16_t mode = step.Active ? step.Mode : setting.TestMode;
  stage.StageMode = mode;
  // An internal-resistance pulse holds its own current in place of a CC setpoint.
  const PulseState& pulse = state.Pulse[ch];
  const double setpoint = pulse.Override && mode == kModeCC ? pulse.OverrideAmps
                          : step.Active                     ? step.Data
                                                            : setting.TestData;
  // A mode the frames do not know keeps the staged setpoint as it was.
  if (const DeviceUnit* unit = setpointUnit(mode)) stage.StageData = toDeviceWord(setpoint, *unit);
}

}  // namespace kelvora
