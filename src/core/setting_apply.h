#pragma once
#include <string>

#include "core/state.h"

namespace kelvora {

// What the settings dialog shows at the moment of applying: list positions
// (-1 for no selection), option states and the box texts its checks wrote.
struct SettingEntries {
  int modelPosition = -1;
  std::string maxAmp;
  std::string maxPower;
  bool localSelected = false;
  bool pcSelected = false;
  bool ccSelected = false;
  bool crSelected = false;
  std::string testData;
  std::string endVolt;
  std::string comPort;
  int baudPosition = -1;
  PerChannel<std::string> address;
  std::string comTime;
  std::string sampleTime;
};

// Writes the entries into channel `channel`'s settings and marks them for the
// push to its load. What is taken depends on the tests running now: a channel
// under test keeps its test mode, and the common settings (port, speed,
// addresses, poll interval, sample period) are taken only while no channel at
// all is testing. A list without a selection keeps the stored position.
void applySettingEntries(State& state, Channel channel, const SettingEntries& entries);

// Whether any channel is testing: then the apply leaves the common settings as they are.
bool anyChannelTesting(const State& state);

}  // namespace kelvora
