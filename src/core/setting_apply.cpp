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
  for (Channel ch : kChannels) state.Setting[ch].Address = static_cast<std::int16_t>(readStrictWhole(e.address[ch]));
  comm.ComTime = readStrictWhole(e.comTime);
  comm.SampleTime = static_cast<std::int16_t>(readStrictWhole(e.sampleTime));
}

}  // namespace

bool anyChannelTesting(const State& state) {
  return std::any_of(kChannels.begin(), kChannels.end(),
                     [&state](Channel ch) { return isTrue(state.Run[ch].Testing); });
}

void applySettingEntries(State& state, Channel channel, const SettingEntries& e) {
  ChannelSetting& s = state.Setting[channel];
  ChannelRun& run = state.Run[channel];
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
