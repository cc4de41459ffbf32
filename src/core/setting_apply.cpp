#include "core/setting_apply.h"

#include <algorithm>

#include "core/load_tables.h"
#include "core/requests.h"
#include "core/setting_readings.h"

namespace kelvora {
namespace {

void takeListPosition(std::int16_t& field, int position) {
  if (position >= 0) field = static_cast<std::int16_t>(position);
}

void takeCommonSettings(State& state, const SettingEntries& e) {
  CommSetting& comm = state.Comm;
  comm.ComPort = static_cast<std::int16_t>(readStrictWhole(e.comPort));
  takeListPosition(comm.BaudIndex, e.baudPosition);
  for (int ch = 0; ch < kChannelCount; ++ch)
    state.Setting[static_cast<std::size_t>(ch)].Address =
        static_cast<std::int16_t>(readStrictWhole(e.address[static_cast<std::size_t>(ch)]));
  comm.ComTime = readStrictWhole(e.comTime);
  comm.SampleTime = static_cast<std::int16_t>(readStrictWhole(e.sampleTime));
}

}  // namespace

bool anyChannelTesting(const State& state) {
  return std::any_of(state.Run.begin(), state.Run.end(), [](const ChannelRun& r) { return isTrue(r.Testing); });
}

void applySettingEntries(State& state, int channel, const SettingEntries& e) {
  const auto n = static_cast<std::size_t>(channel);
  ChannelSetting& s = state.Setting.at(n);
  ChannelRun& run = state.Run.at(n);
  const bool channelTesting = isTrue(run.Testing);

  takeListPosition(s.UseModel, e.modelPosition);
  s.MaxAmp = readLenient(e.maxAmp);
  s.MaxPower = readLenient(e.maxPower);
  if (e.localSelected) s.ControlPC = kFalse;
  if (e.pcSelected) s.ControlPC = kTrue;
  if (!channelTesting) {
    if (e.ccSelected) s.TestMode = kModeCC;
    if (e.crSelected) s.TestMode = kModeCR;
  }
  s.TestData = readStrictDecimal(e.testData);
  s.EndVolt = readStrictDecimal(e.endVolt);
  if (!anyChannelTesting(state)) takeCommonSettings(state, e);

  requestSettingPush(state, channel);
}

}  // namespace kelvora
