#include "discharge/run_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "support/case_names.h"

namespace kelvora::test {
namespace {

// A reading as the load gave it. Its own power reading (pvWat) is never quite
// pvVolt × pvAmp, so a sum taken from it shows.
struct Reading {
  std::int64_t atMs;
  double volt;
  double amp;
  double watt;
};

// The charge and energy a run of readings should sum to, worked out by hand as
// trapezoids between each reading and the one before: (I1 + I2) / 2 × Δt and
// (V1·I1 + V2·I2) / 2 × Δt, in ampere and watt seconds.
struct MeterCase {
  const char* name;
  RunMeter::SoFar soFar;
  bool resumed;
  std::vector<Reading> readings;
  double ampSeconds;
  double wattSeconds;
  friend std::ostream& operator<<(std::ostream& os, const MeterCase& c) { return os << c.name; }
};

class RunMeterSums : public ::testing::TestWithParam<MeterCase> {};

TEST_P(RunMeterSums, AreTrapezoidsOfCurrentAndOfVoltageTimesCurrent) {
  const MeterCase& c = GetParam();
  const Channel ch{2};
  State state;
  state.Run[ch].Testing = kTrue;
  state.Run[ch].CommitsAtStart = state.Status[ch].Commits;
  RunMeter meter(state);
  if (c.resumed) {
    meter.start(ch, c.soFar);
  } else {
    meter.start(ch);
  }
  for (const Reading& r : c.readings) {
    DeviceStatus& status = state.Status[ch];
    status.pvVolt = r.volt;
    status.pvAmp = r.amp;
    status.pvWat = r.watt;
    ++status.Commits;
    meter.onReadingStored(ch, r.atMs);
  }
  EXPECT_NEAR(meter.ampHours(ch) * 3600, c.ampSeconds, 1e-9);
  EXPECT_NEAR(meter.wattHours(ch) * 3600, c.wattSeconds, 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RunMeterSums, ::testing::Values(
    // 1 s, 2.5 s and 0.5 s apart, the current 1, 3, 2, 0 A at 12, 12, 11, 10 V:
    // (1+3)/2·1 + (3+2)/2·2.5 + (2+0)/2·0.5 = 2 + 6.25 + 0.5 As;
    // (12+36)/2·1 + (36+22)/2·2.5 + (22+0)/2·0.5 = 24 + 72.5 + 5.5 Ws.
    MeterCase{"current steps at uneven intervals", {}, false,
              {{0, 12.0, 1.0, 11.9}, {1000, 12.0, 3.0, 35.5}, {3500, 11.0, 2.0, 22.4}, {4000, 10.0, 0.0, 0.3}},
              8.75, 102.0},
    // I = t A (t in seconds) at 10 V, read at 0, 0.5, 2 and 2.25 s: the trapezoids
    // of a current that rises evenly are its integral, t²/2 = 2.53125 As at 2.25 s.
    MeterCase{"a current rising evenly", {}, false,
              {{0, 10.0, 0.0, 0.1}, {500, 10.0, 0.5, 4.8}, {2000, 10.0, 2.0, 19.9}, {2250, 10.0, 2.25, 22.6}},
              2.53125, 25.3125},
    // A test taken up again goes on from its file's 0.5 Ah and 6 Wh; its first
    // reading after bridges nothing back to the start of the clock, the next
    // adds (2+4)/2·2 As and (24+44)/2·2 Ws.
    MeterCase{"a test taken up again", {.ampHours = 0.5, .wattHours = 6}, true,
              {{10'000, 12.0, 2.0, 23.6}, {12'000, 11.0, 4.0, 44.5}},
              0.5 * 3600 + 6, 6 * 3600 + 68}),
    RowName());
// clang-format on

}  // namespace
}  // namespace kelvora::test
