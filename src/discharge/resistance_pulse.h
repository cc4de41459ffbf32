#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "discharge/run_meter.h"
#include "files/resistance_file.h"

namespace kelvora {

// A two-level pulse's resistance, R = (V1 - V2) / (I2 - I1) from the last
// reading at each level, in milliohm; nothing when the levels lie too close
// together to measure anything.
std::optional<double> pulseMilliohm(double amps1, double volts1, double amps2, double volts2);
// The load reports CC at `amps` (the frames carry whole milliamperes).
bool loadShowsAmps(const DeviceStatus& status, double amps);

inline constexpr const char* kResistanceSaveError =
    "内部抵抗ファイル (_IR.csv) に測定を書き込めません。(測定は続けます)";

// The internal-resistance pulses of one channel's CC test under PC control (a
// Local load takes no setpoint from the PC). When one is due (once
// after the test's first 10 s, every PulseEveryMin minutes of its clock, each
// PulseEveryPercent % of RatedAh drawn), it takes the next stored reading as
// I1 and V1, has the sequencer push PulseAmps as the CC setpoint (verified by
// its read-back as any push), holds it for PulseSec from the first reading that
// shows the load at it, takes the last reading of the hold as I2 and V2, and
// pushes the channel's own setpoint back. R = (V1 - V2) / (I2 - I1) goes into
// state.Resistance and a line of the test's _IR.csv.
//
// A pulse that cannot finish (its push given up, no reading for 10 s, the test
// ended, communication switched off, the mode no longer CC) records nothing and
// pushes the own setpoint back; until a reading shows the load at it again, each
// reading of a load still away from it asks for that push once more (at most
// every 10 s), so a load that was away meanwhile gets it when it answers again.
//
// Driven by the stored readings (onReadingStored) and the test clock's 500 ms
// step (onClockStep); no timer of its own.
class ResistancePulse {
 public:
  static constexpr std::int32_t kAtStartSec = 10;
  static constexpr std::int64_t kSilenceMs = 10'000;
  // How often a load still away from its own setpoint is sent it again.
  static constexpr std::int64_t kRestoreRetryMs = 10'000;

  ResistancePulse(State& state, const Clock& clock, Prompter& prompter, const RunMeter& meter, Channel channel,
                  std::filesystem::path programFolder, ResistanceLog::LineAppend append = fncFile_LineAppend);

  // A test started (resumed false) or was taken up again after the program went away.
  void testBegan(bool resumed);
  void testEnded() { abort(); }
  void onReadingStored();
  // The test clock's step of a running test.
  void onClockStep();

 private:
  enum class Phase { Idle, Before, Switching, Holding, Restoring };

  bool pulsesOn() const;
  void beginIfDue();
  void finishHold();
  void abort();
  void pushOwnSetpoint();
  // The load reports the channel's own setpoint (or a mode other than CC).
  bool atOwnSetpoint() const;
  bool loadAt(double amps) const;
  void record(double milliohm);

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  const RunMeter& meter_;
  Channel ch_;
  ResistanceLog file_;

  Phase phase_ = Phase::Idle;
  bool waiting_ = false;      // a pulse came due while one ran
  bool restoreOwed_ = false;  // the own setpoint is not yet seen back at the load
  std::int64_t lastRestoreMs_ = 0;
  std::int64_t lastReadingMs_ = 0;
  std::int64_t holdStartMs_ = 0;
  bool atStartDone_ = false;
  std::int32_t nextMinuteSec_ = 0;
  double nextPercentAh_ = 0;
  double amps1_ = 0;
  double volts1_ = 0;
  double amps2_ = 0;
  double volts2_ = 0;
};

}  // namespace kelvora
