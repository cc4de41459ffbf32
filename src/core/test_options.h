#pragma once
#include <cstdint>
#include <vector>

namespace kelvora {

// What a channel's test does besides the end-voltage watch, set in the 試験条件
// dialog and kept in a file of its own. Every field at its default is off: a
// test with no option set runs, writes and pushes exactly as without them.
struct TestOptions {
  // Further ends; the first one reached ends the test as the end voltage does.
  // 0 is off.
  double EndCapacityAh = 0;
  double EndEnergyWh = 0;
  std::int32_t EndTimeSec = 0;

  // Grading; 0 is off. A cell passes when its capacity reaches PassPercent of
  // RatedAh and its mean internal resistance stays at or under ResistanceLimitMilliohm.
  double RatedAh = 0;
  double PassPercent = 0;
  double ResistanceLimitMilliohm = 0;

  // Internal resistance by a two-level current pulse, in CC only: the test's
  // current I1, then PulseAmps (I2) for PulseSec; R = (V1 - V2) / (I2 - I1)
  // from the last reading at each level.
  bool PulseOn = false;
  double PulseAmps = 0;
  double PulseSec = 1;
  bool PulseAtStart = false;       // once, after the test's first 10 s
  std::int32_t PulseEveryMin = 0;  // 0 off
  double PulseEveryPercent = 0;    // of RatedAh drawn; 0 off

  // The cell is lead-acid: its capacity is also given corrected to 25 °C where
  // the test's temperature is known, and GradeOnC25 grades on that figure.
  bool LeadAcid = false;
  bool GradeOnC25 = false;

  bool operator==(const TestOptions&) const = default;

  bool hasEnds() const { return EndCapacityAh > 0 || EndEnergyWh > 0 || EndTimeSec > 0; }
  bool hasGrade() const { return RatedAh > 0 && PassPercent > 0; }
  bool hasPulses() const { return PulseOn && (PulseAtStart || PulseEveryMin > 0 || PulseEveryPercent > 0); }
  bool any() const { return hasEnds() || hasGrade() || ResistanceLimitMilliohm > 0 || hasPulses() || LeadAcid; }
};

// Why a test ended by itself. None for a test that runs or was ended by hand.
// Program: its 試験プログラム ran its last step or a step's end stopped it;
// Limit: one of the program's safety limits was reached (the run's EndDetail
// names which, and a stop's reason).
enum class EndReason : std::int8_t { None, Voltage, Capacity, Energy, Time, Program, Limit };

// The pulse of one channel as the poll tick sees it: while Active, the
// channel's polls come before the rotation's, and while Override is set the
// settings it pushes carry OverrideAmps as the CC setpoint instead of TestData.
struct PulseState {
  bool Active = false;
  bool Override = false;
  double OverrideAmps = 0;
};

// The internal-resistance figures of a channel's latest test, in milliohm.
// Pulses first to last of a test, 1 for its first.
struct PulseRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool operator==(const PulseRange&) const = default;
};

// A lead-acid capacity corrected to 25 °C: the temperature the correction
// used, the temperature coefficient λ (per °C) of the test's discharge rate,
// and C25 = C / (1 + λ(T − 25)).
struct CapacityAt25 {
  double celsius = 0;
  double lambda = 0;
  double ah = 0;
  bool operator==(const CapacityAt25&) const = default;
};

struct ResistanceFigures {
  std::int32_t count = 0;
  double first = 0;
  double last = 0;
  double sum = 0;
  // The pulses whose line did not reach the test's _IR.csv, in order.
  std::vector<PulseRange> notInFile{};
  bool operator==(const ResistanceFigures&) const = default;
  double mean() const { return count > 0 ? sum / count : 0; }
  void add(double milliohm) {
    if (count == 0) first = milliohm;
    last = milliohm;
    sum += milliohm;
    ++count;
  }
  // The latest pulse did not reach the file.
  void lastNotInFile() {
    if (!notInFile.empty() && notInFile.back().last == count - 1) {
      notInFile.back().last = count;
    } else {
      notInFile.push_back({count, count});
    }
  }
};

}  // namespace kelvora
