#include "loadsim/battery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "loadsim/load.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// A common pack of each preset: its resting voltages full, at half charge and
// empty; the rate of its usual discharge and the usual end voltage of the pack;
// and the resting voltage it climbs back above within five minutes of that
// discharge's end.
struct PresetCase {
  std::string name;
  Chemistry chemistry;
  int cells;
  double full, half, empty;
  double rate;     // of the capacity an hour
  double endVolt;  // of the pack
  double restedAbove;
  friend void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }
};

Battery batteryOf(const PresetCase& c, double stateOfCharge) {
  Battery b;
  b.setCells(c.cells);
  b.setChemistry(c.chemistry);
  b.stateOfCharge = stateOfCharge;
  return b;
}

double ocvAt(const PresetCase& c, double stateOfCharge) { return batteryOf(c, stateOfCharge).openCircuitVolt(); }

// A load drawing `amps` in CC from the preset's full battery of 10 Ah, 0.05 ohm.
Load loadOn(const PresetCase& c, double amps) {
  Load l;
  l.battery = batteryOf(c, 1.0);
  l.loadOn = true;
  l.mode = kModeCC;
  l.ccData = static_cast<std::uint16_t>(std::lround(amps * 1000));
  return l;
}

// A discharge through the emulator's own stepping, a reading every `step`
// seconds of battery time: the charge delivered as a share of the capacity and
// the terminal voltage.
struct Reading {
  double seconds, delivered, volts;
};

class Trace {
 public:
  Trace(Load& load, double step) : load_(load), step_(step) {}
  // Runs until the voltage falls below `endVolt` (the last reading is the first
  // one below) or `seconds` of battery time have passed.
  void runUntilBelow(double endVolt, double seconds) {
    while (time_ < seconds) {
      stepOnce();
      if (readings_.back().volts < endVolt) return;
    }
  }
  void runFor(double seconds) {
    const double until = time_ + seconds;
    while (time_ < until - 1e-9) stepOnce();
  }
  const std::vector<Reading>& readings() const { return readings_; }
  double volts() const { return load_.operatingPoint().volts; }
  // The first reading at or past a share of the capacity delivered.
  const Reading& at(double delivered) const {
    return *std::find_if(readings_.begin(), readings_.end(),
                         [&](const Reading& r) { return r.delivered >= delivered; });
  }

 private:
  void stepOnce() {
    load_.run(step_ / load_.battery.speedup);
    time_ += step_;
    readings_.push_back({time_, 1 - load_.battery.stateOfCharge, load_.operatingPoint().volts});
  }
  Load& load_;
  double step_;
  double time_ = 0;
  std::vector<Reading> readings_;
};

// The preset's battery discharged at its usual rate until it meets its end voltage.
struct UsualDischarge {
  explicit UsualDischarge(const PresetCase& c) : load(loadOn(c, 10 * c.rate)) {
    load.battery.speedup = 60;
    trace.runUntilBelow(c.endVolt, 20 * 3600);
  }
  Load load;
  Trace trace{load, 10};
};

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, RestingVoltageAtFullHalfAndEmptyAndNeverRisingOnTheWayDown) {
  const PresetCase& c = GetParam();
  EXPECT_NEAR(ocvAt(c, 1.0), c.full, 1e-9);
  EXPECT_NEAR(ocvAt(c, 0.5), c.half, 1e-9);
  EXPECT_NEAR(ocvAt(c, 0.0), c.empty, 1e-9);
  for (int i = 100; i > 0; --i) EXPECT_LE(ocvAt(c, (i - 1) / 100.0), ocvAt(c, i / 100.0)) << i;
}

// The knee is under load: the polarization rises steeply toward empty.
TEST_P(PresetTest, UnderLoadFallsAtLeastThreeTimesFasterInTheLastTenthThanInTheMiddleHalf) {
  UsualDischarge d(GetParam());
  const Trace& trace = d.trace;
  const double middle = (trace.at(0.25).volts - trace.at(0.75).volts) / 0.5;
  const double last = (trace.at(0.9).volts - trace.readings().back().volts) / (trace.readings().back().delivered - 0.9);
  EXPECT_GT(middle, 0);
  EXPECT_GT(last, 3 * middle);
  // Never rising on the way down, past the start.
  for (std::size_t i = trace.readings().size() / 10; i + 1 < trace.readings().size(); ++i)
    EXPECT_LE(trace.readings()[i + 1].volts, trace.readings()[i].volts + 1e-9) << trace.readings()[i].delivered;
}

TEST_P(PresetTest, CollapsesPastEmptyToZeroAndThenGivesNoCurrent) {
  const PresetCase& c = GetParam();
  const double half = ocvAt(c, kDrainedCharge / 2);
  EXPECT_LT(half, c.empty);
  EXPECT_GT(half, 0);
  // Over the charge below empty it falls far faster than over the last tenth above.
  EXPECT_GT(c.empty / -kDrainedCharge, 3 * (ocvAt(c, 0.1) - c.empty) / 0.1);
  EXPECT_EQ(ocvAt(c, kDrainedCharge), 0.0);
  for (int i = 0; i < 30; ++i) {
    EXPECT_LT(ocvAt(c, kDrainedCharge * (i + 1) / 30), ocvAt(c, kDrainedCharge * i / 30)) << i;
  }

  // Through the emulator's own stepping: 2 A for far longer than the charge lasts.
  Load l = loadOn(c, 2.0);
  l.battery.speedup = 100;
  for (int second = 0; second < 400; ++second) l.run(1.0);  // 11 h of battery time
  EXPECT_EQ(l.battery.stateOfCharge, kDrainedCharge);
  EXPECT_EQ(l.operatingPoint().amps, 0.0);
  EXPECT_EQ(l.status().volt, 0u);
}

TEST_P(PresetTest, AtItsUsualRateDeliversItsCapacityBeforeItsEndVoltage) {
  UsualDischarge d(GetParam());
  ASSERT_LT(d.trace.volts(), GetParam().endVolt);
  EXPECT_NEAR(d.trace.readings().back().delivered, 1.0, 0.02);
}

// After the end the voltage climbs back to the resting voltage of the charge
// left, near the resting curve's empty, far above the end voltage under load.
TEST_P(PresetTest, ClimbsBackToARealisticRestingVoltageWithinMinutesOfTheEnd) {
  UsualDischarge d(GetParam());
  d.load.takeControl({false, false});  // the test ends: load off
  const double ended = d.trace.volts();
  d.trace.runFor(5 * 60);
  EXPECT_GT(d.trace.volts(), GetParam().restedAbove) << "ended at " << ended;
  EXPECT_NEAR(d.trace.volts(), d.load.battery.openCircuitVolt(), 0.02);
}

TEST_P(PresetTest, DropsSettleAndRecoverWithTheRecoveryTimeConstantScaledBySpeedup) {
  const PresetCase& c = GetParam();
  Load l = loadOn(c, 2.0);
  l.battery.stateOfCharge = 0.5;  // on the plateau, past lead-acid's dip
  l.battery.resistanceOhm = 0.1;
  l.battery.recoverySeconds = 5;
  l.battery.speedup = 10;  // 0.5 s of real time is a time constant
  const double ocv = l.battery.openCircuitVolt();
  // On: the resistance's drop at once, the polarization settling below it.
  EXPECT_NEAR(l.operatingPoint().volts, ocv - 0.2, 1e-9);
  for (int i = 0; i < 20; ++i) l.run(0.5);
  const double before = l.battery.openCircuitVolt();
  const double settled = before - l.operatingPoint().volts;
  EXPECT_GT(settled, 0.2);

  // Off: the resistance's drop goes at once, the polarization recovers.
  l.takeControl({false, false});
  const double polarization = settled - 0.2;
  EXPECT_NEAR(l.operatingPoint().volts, before - polarization, 1e-6);
  EXPECT_EQ(l.operatingPoint().amps, 0.0);
  l.run(0.5);
  EXPECT_NEAR(l.operatingPoint().volts, before - polarization * std::exp(-1.0), 1e-6);
  for (int i = 0; i < 19; ++i) l.run(0.5);
  EXPECT_NEAR(l.operatingPoint().volts, before, 1e-4);
  EXPECT_EQ(l.battery.openCircuitVolt(), before);  // nothing drawn meanwhile

  // On again: the resistance's full drop at once.
  l.takeControl({true, true});
  EXPECT_NEAR(l.operatingPoint().volts, before - 0.2, 1e-4);
}

// A rest after the usual discharge: the resistance's drop back at once, then a
// climb that never falls back, toward the resting voltage of the charge left,
// with the chemistry's recovery time constant: after one, 1 - 1/e = 63.2 % of
// the way from the switch-off's voltage, after five 99.3 %.
TEST_P(PresetTest, ARestRisesMonotonicallyTowardTheRestingVoltageWithTheRecoveryTimeConstant) {
  UsualDischarge d(GetParam());
  Battery& b = d.load.battery;
  const OperatingPoint loaded = d.load.operatingPoint();
  d.load.takeControl({false, false});
  const double atSwitch = d.trace.volts();
  EXPECT_NEAR(atSwitch - loaded.volts, loaded.amps * b.resistanceOhm, 1e-9);
  const double resting = b.openCircuitVolt();
  ASSERT_GT(resting - atSwitch, 0.05);
  const auto share = [&] { return (d.trace.volts() - atSwitch) / (resting - atSwitch); };

  const std::size_t first = d.trace.readings().size();
  d.trace.runFor(b.recoverySeconds);
  EXPECT_NEAR(share(), 1 - std::exp(-1.0), 1e-9);
  d.trace.runFor(4 * b.recoverySeconds);
  EXPECT_NEAR(share(), 1 - std::exp(-5.0), 1e-9);
  const std::vector<Reading>& r = d.trace.readings();
  for (std::size_t i = first; i + 1 < r.size(); ++i) EXPECT_GT(r[i + 1].volts, r[i].volts) << r[i].seconds;
  EXPECT_LT(r.back().volts, resting);
  EXPECT_EQ(b.openCircuitVolt(), resting);  // a rest draws nothing
}

// Discharged to its end voltage, rested half an hour and discharged again at
// the same current, twice: each time the rested cell starts above its end
// voltage and gives some more charge before it meets it again, less each time.
TEST_P(PresetTest, AfterEachRestGivesLessMoreChargeBeforeItsEndVoltage) {
  const PresetCase& c = GetParam();
  UsualDischarge d(c);
  double before = 1;
  for (int round = 0; round < 2; ++round) {
    d.load.takeControl({false, false});
    d.trace.runFor(30 * 60);
    d.load.takeControl({true, false});
    EXPECT_GT(d.trace.volts(), c.endVolt + 0.1) << round;
    const double charge = d.load.battery.stateOfCharge;
    d.trace.runUntilBelow(c.endVolt, d.trace.readings().back().seconds + 3600);
    ASSERT_LT(d.trace.volts(), c.endVolt) << round;
    const double given = charge - d.load.battery.stateOfCharge;
    EXPECT_GT(given, 0.001) << round;
    EXPECT_LT(given, before) << round;
    before = given;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chemistries, PresetTest,
    ::testing::Values(PresetCase{"LiIon3S", Chemistry::LiIon, 3, 12.60, 11.31, 10.05, 1.0 / 5, 9.0, 9.9},
                      PresetCase{"LiFePO4x4", Chemistry::LiFePO4, 4, 13.60, 13.20, 11.60, 1.0 / 5, 10.0, 11.4},
                      PresetCase{"LeadAcid12V", Chemistry::LeadAcid, 6, 12.72, 12.288, 11.73, 1.0 / 7, 10.5, 11.6},
                      PresetCase{"NiMHx10", Chemistry::NiMH, 10, 14.00, 12.80, 11.50, 1.0 / 5, 10.0, 11.3}),
    test::RowName());

// A 12 V 7 Ah lead-acid block discharged at 1 A (C/7), as the demo's CH1.
class LeadAcidBlockTest : public ::testing::Test {
 protected:
  LeadAcidBlockTest() {
    block.battery.setCells(6);
    block.battery.setChemistry(Chemistry::LeadAcid);
    block.battery.capacityAh = 7;
    block.battery.resistanceOhm = 0.03;
    block.battery.speedup = 60;
    block.mode = kModeCC;
    block.ccData = 1000;
  }
  Load block;
  Trace trace{block, 5};
};

// The plateau: 90 % of the capacity out while the voltage falls by 0.7 to
// 0.9 V from where the discharge settles, then the knee down to 10.5 V.
TEST_F(LeadAcidBlockTest, HoldsAPlateauOverNinetyPercentOfItsCapacityAtC7) {
  block.loadOn = true;
  trace.runUntilBelow(10.5, 10 * 3600);
  const double settledVolts = trace.at(0.05).volts;
  const double at90 = trace.at(0.9).volts;
  EXPECT_GE(settledVolts - at90, 0.7) << settledVolts << " V at 5 %, " << at90 << " V at 90 %";
  EXPECT_LE(settledVolts - at90, 0.9) << settledVolts << " V at 5 %, " << at90 << " V at 90 %";
  EXPECT_GT(at90, 11.4);
  EXPECT_GT(trace.readings().back().delivered, 0.97);
}

// Switched on from full and rested: the resistance's drop at once, then a dip
// below the plateau within the first minutes, from which the voltage rises
// again before its long fall.
TEST_F(LeadAcidBlockTest, DipsWhenTheLoadGoesOnFromFullAndRisesBackOntoThePlateau) {
  const double resting = block.operatingPoint().volts;
  EXPECT_NEAR(resting, 12.72, 1e-9);
  block.loadOn = true;
  EXPECT_NEAR(block.operatingPoint().volts, resting - 0.03, 1e-9);
  trace.runFor(40 * 60);
  const std::vector<Reading>& r = trace.readings();
  const auto lowest =
      std::min_element(r.begin(), r.end(), [](const Reading& a, const Reading& b) { return a.volts < b.volts; });
  const auto highestAfter =
      std::max_element(lowest, r.end(), [](const Reading& a, const Reading& b) { return a.volts < b.volts; });
  EXPECT_LT(lowest->seconds, 5 * 60);
  EXPECT_LT(lowest->volts, resting - 0.3);
  EXPECT_GT(highestAfter->volts - lowest->volts, 0.05) << "dip at " << lowest->seconds << " s";
}

// Between the table's points the curve is the monotone cubic through them, and
// below empty it falls along the empty slope into a cubic collapse; values for a
// 3S Li-ion pack worked out by hand from the table (4.20 V full, 3.35 V empty).
TEST(ChemistryCurveTest, BetweenTablePointsAndBelowEmptyAsWorkedOutByHand) {
  struct Point {
    double stateOfCharge;
    double packVolts;
  };
  // 0.45: between 3.72 V and 3.77 V with slopes 0.5 and 0.58333 V per unit:
  //   (3.72 + 3.77) / 2 + 0.1 / 8 * (0.5 - 0.58333) = 3.7439583 V a cell.
  // 0.02: between 3.35 V and 3.47 V with slopes 2.4 and 1.92: 3.400304 V.
  // -0.025, half way into the charge below empty: 10.05 - 0.36 / 2 - 9.69 / 8.
  for (const Point& p : {Point{0.45, 3 * 3.7439583}, Point{0.02, 3 * 3.400304}, Point{-0.025, 8.65875}}) {
    Battery b;
    b.setCells(3);
    b.setChemistry(Chemistry::LiIon);
    b.stateOfCharge = p.stateOfCharge;
    EXPECT_NEAR(b.openCircuitVolt(), p.packVolts, 1e-6) << p.stateOfCharge;
  }
}

TEST(LinearBatteryTest, FallsStraightFromFullToEmptyAndHoldsThere) {
  Battery b;  // the default: 12.6 V full, 10.0 V empty
  EXPECT_EQ(b.chemistry, Chemistry::Linear);
  EXPECT_DOUBLE_EQ(b.openCircuitVolt(), 12.6);
  b.stateOfCharge = 0.5;
  EXPECT_DOUBLE_EQ(b.openCircuitVolt(), 11.3);
  b.discharge(10, 3600);  // 10 Ah out of the 5 left
  EXPECT_EQ(b.stateOfCharge, 0.0);
  EXPECT_DOUBLE_EQ(b.openCircuitVolt(), 10.0);
  EXPECT_EQ(b.polarizationVolt, 0.0);  // a straight line has none
}

TEST(LinearBatteryTest, CellsScaleTheVoltagesAndAPresetSetsThemForItsCells) {
  Battery b;
  b.setCells(2);
  EXPECT_DOUBLE_EQ(b.fullVolt, 25.2);
  EXPECT_DOUBLE_EQ(b.emptyVolt, 20.0);
  b.setChemistry(Chemistry::LeadAcid);
  EXPECT_DOUBLE_EQ(b.fullVolt, 4.24);
  EXPECT_DOUBLE_EQ(b.emptyVolt, 3.91);
  EXPECT_DOUBLE_EQ(b.recoverySeconds, 60);
  b.setChemistry(Chemistry::Linear);  // keeps the voltages, straightens the curve
  b.stateOfCharge = 0.5;
  EXPECT_DOUBLE_EQ(b.openCircuitVolt(), 4.075);
}

TEST(BatteryDrawTest, HeldDropSetsTheVoltageUntilTheCurrentCostsMore) {
  Battery b;
  b.resistanceOhm = 0.1;
  b.heldDropVolt = 0.5;  // 5 A stopped a moment ago
  EXPECT_DOUBLE_EQ(b.terminalVolt(1.0), 12.1);
  EXPECT_DOUBLE_EQ(b.terminalVolt(6.0), 12.0);
  EXPECT_DOUBLE_EQ(b.ampsForResistance(12.1), 1.0);   // 12.1 V across 12.1 ohm
  EXPECT_NEAR(b.ampsForPower(12.1), 1.0, 1e-12);      // 12.1 W at 12.1 V
  EXPECT_NEAR(b.ampsForResistance(1.9), 6.3, 1e-12);  // past the held drop: 12.6 / (1.9 + 0.1)
  EXPECT_DOUBLE_EQ(b.shortCircuitAmps(), 126.0);
  b.heldDropVolt = 13;
  EXPECT_EQ(b.shortCircuitAmps(), 0.0);
  EXPECT_EQ(b.ampsForPower(10), 0.0);
}

// The polarization lowers the voltage behind the resistance, in every mode.
TEST(BatteryDrawTest, PolarizationLowersTheSourceBehindTheResistance) {
  Battery b;
  b.resistanceOhm = 0.1;
  b.polarizationVolt = 0.6;  // 12.6 V at rest, 12.0 V behind the resistance
  EXPECT_DOUBLE_EQ(b.terminalVolt(0), 12.0);
  EXPECT_DOUBLE_EQ(b.terminalVolt(2.0), 11.8);
  EXPECT_DOUBLE_EQ(b.shortCircuitAmps(), 120.0);
  EXPECT_DOUBLE_EQ(b.ampsForResistance(5.9), 2.0);  // 12.0 / (5.9 + 0.1)
  EXPECT_NEAR(b.ampsForPower(23.6), 2.0, 1e-12);    // 11.8 V at 2 A
}

}  // namespace
}  // namespace kelvora::loadsim
