#pragma once
#include <cstdint>
#include <optional>

#include "core/channel.h"
#include "core/clock.h"
#include "core/records.h"
#include "core/step_program.h"
#include "core/step_stage.h"
#include "core/test_options.h"
#include "core/text_tables.h"

namespace kelvora {

// Every frame on the line, sent or received, is this many bytes long.
inline constexpr int kFrameSize = 26;

// How many settings and control pushes have been requested for one channel, ever.
// The sequencer notes them before a read-back, so that a request made while the
// read-back waits is not cleared by it (see core/requests.h).
struct RequestCounts {
  std::uint32_t Setting = 0;
  std::uint32_t Control = 0;
};

// State.SeqStep: how far the push on the line got. Both pushes begin with their
// control frame; a settings push sends its settings frame next; each ends with
// its read-back. Any other value starts the push afresh, one tick later.
enum SequencerStep : std::int16_t { kStepStart = 0, kStepControlSent = 1, kStepSettingsSent = 2 };

// The whole program state. The app makes one and passes it by reference; every
// test makes a fresh one. All fields start at zero, false or empty.
struct State {
  PerChannel<ChannelSetting> Setting;
  CommSetting Comm{};
  PerChannel<ChannelRun> Run;
  PerChannel<DeviceStatus> Status;

  std::int16_t SeqStep = kStepStart;
  std::int16_t ComChannel = 0;
  Flag TickBusy = kFalse;
  Flag PortBusy = kFalse;
  std::int16_t DialogChannel = 0;

  PerChannel<RequestCounts> Requests;

  // The 試験条件 of each channel, and what its current test's pulses do and found.
  PerChannel<TestOptions> Options;
  PerChannel<PulseState> Pulse;
  PerChannel<ResistanceFigures> Resistance;

  // The 試験プログラム of each channel: its test runs these steps from 開始; none,
  // and the test runs its one setting as always.
  PerChannel<std::optional<StepProgram>> Programs;
  // What the running program of each channel has its load do now.
  PerChannel<StepStage> StepStages;

  TextTables Tables{};

  // Filled by the clock helpers; the traffic log takes its milliseconds from here.
  TimeRecord SharedTime{};
};

}  // namespace kelvora
