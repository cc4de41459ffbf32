#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/state.h"
#include "discharge/discharge_clock.h"
#include "discharge/discharge_control.h"
#include "files/sample_log.h"
#include "support/fake_views.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora::test {

// The discharge room as the window wires it: test control and clock on virtual
// time, scripted boxes, fake name boxes and markers, and a real sample log writing
// into a fresh folder of its own. Local time is UTC here unless asked otherwise,
// so the CSV time column shows the second of the day the sample gate uses.
struct DischargeRig {
  static inline const std::int64_t kStartMs = VirtualTime::utcMs(2026, 12, 22, 10, 0, 5, 250);

  explicit DischargeRig(std::int64_t utcStartMs = kStartMs, int localOffsetMinutes = 0);
  // The same writing into a program folder the test made itself.
  explicit DischargeRig(std::filesystem::path programFolder, std::int64_t utcStartMs = kStartMs,
                        int localOffsetMinutes = 0);

  // Communication on, a file name and the control the load reports.
  void readyChannel(Channel channel, const std::string& fileName, bool pcControl = true);
  void follow(Channel channel) { state.Setting[channel].Sync = kTrue; }
  // A reply accepted for the channel, as the sequencer stores one.
  void reading(Channel channel, double pvVolt) {
    state.Status[channel].pvVolt = pvVolt;
    ++state.Status[channel].Commits;
  }

  // The channel's CSV file, decoded, one entry per line.
  std::vector<std::string> csvLines(Channel channel) const;
  // Column (0-based) of every data line of the channel's file.
  std::vector<std::string> csvColumn(Channel channel, int column) const;

  VirtualTime time;
  State state;
  ScriptedPrompter prompter;
  FakeFileNameBoxes names;
  FakeSecondMarkers markers;
  std::unique_ptr<VirtualTimer> tmrSecond;
  std::array<std::unique_ptr<VirtualTimer>, kChannelCount> tmrDelay;
  std::filesystem::path folder;
  SampleLog log;
  DischargeControl control;
  DischargeClock clock;
};

}  // namespace kelvora::test
