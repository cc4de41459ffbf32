#include "loadsim/battery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "loadsim/load.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// A common pack of each preset, with its voltages full, at half charge and empty.
struct PresetCase {
  std::string name;
  Chemistry chemistry;
  int cells;
  double full, half, empty;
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

// A load drawing `amps` in CC from the preset's battery of 10 Ah, 0.05 ohm.
Load loadOn(const PresetCase& c, double amps) {
  Load l;
  l.battery = batteryOf(c, 1.0);
  l.loadOn = true;
  l.mode = kModeCC;
  l.ccData = static_cast<std::uint16_t>(std::lround(amps * 1000));
  return l;
}

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, OpenCircuitVoltageAtFullHalfAndEmpty) {
  const PresetCase& c = GetParam();
  EXPECT_NEAR(ocvAt(c, 1.0), c.full, 1e-9);
  EXPECT_NEAR(ocvAt(c, 0.5), c.half, 1e-9);
  EXPECT_NEAR(ocvAt(c, 0.0), c.empty, 1e-9);
}

TEST_P(PresetTest, FallsAtLeastThreeTimesFasterInTheLastTenthThanInTheMiddleHalf) {
  const PresetCase& c = GetParam();
  const double middle = (ocvAt(c, 0.75) - ocvAt(c, 0.25)) / 0.5;
  const double last = (ocvAt(c, 0.1) - ocvAt(c, 0.0)) / 0.1;
  EXPECT_GT(middle, 0);
  EXPECT_GT(last, 3 * middle);
  // Never rising on the way down.
  for (int i = 100; i > 0; --i) EXPECT_LE(ocvAt(c, (i - 1) / 100.0), ocvAt(c, i / 100.0)) << i;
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

TEST_P(PresetTest, ConstantCurrentDeliversTheCapacityWithinOnePercentBeforeTheEndVoltage) {
  const PresetCase& c = GetParam();
  Load l = loadOn(c, 2.0);  // C/5
  l.battery.speedup = 60;
  double ampHours = 0;
  for (int second = 0; second < 3600 && l.operatingPoint().volts >= c.empty; ++second) {
    ampHours += l.operatingPoint().amps * l.battery.speedup / 3600.0;
    l.run(1.0);
  }
  EXPECT_NEAR(ampHours, 10.0, 0.1);
}

TEST_P(PresetTest, VoltageClimbsBackWithTheRecoveryTimeConstantScaledBySpeedup) {
  const PresetCase& c = GetParam();
  Load l = loadOn(c, 2.0);
  l.battery.resistanceOhm = 0.1;
  l.battery.recoverySeconds = 5;
  l.battery.speedup = 10;  // 0.5 s of real time
  l.run(1.0);
  const double ocv = l.battery.openCircuitVolt();
  EXPECT_NEAR(l.operatingPoint().volts, ocv - 0.2, 1e-9);

  l.takeControl({false, true});  // the test ends: load off
  EXPECT_NEAR(l.operatingPoint().volts, ocv - 0.2, 1e-9);  // no jump at the switch
  EXPECT_EQ(l.operatingPoint().amps, 0.0);
  l.run(0.5);
  EXPECT_NEAR(l.operatingPoint().volts, ocv - 0.2 * std::exp(-1.0), 1e-9);
  for (int i = 0; i < 9; ++i) l.run(0.5);
  EXPECT_NEAR(l.operatingPoint().volts, ocv, 1e-4);
  EXPECT_EQ(l.battery.openCircuitVolt(), ocv);  // nothing drawn meanwhile

  // On again: the full drop at once.
  l.takeControl({true, true});
  EXPECT_NEAR(l.operatingPoint().volts, ocv - 0.2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Chemistries, PresetTest,
                         ::testing::Values(PresetCase{"LiIon3S", Chemistry::LiIon, 3, 12.60, 11.31, 9.00},
                                           PresetCase{"LiFePO4x4", Chemistry::LiFePO4, 4, 14.40, 13.16, 10.00},
                                           PresetCase{"LeadAcid12V", Chemistry::LeadAcid, 6, 12.72, 12.06, 10.50},
                                           PresetCase{"NiMHx10", Chemistry::NiMH, 10, 14.00, 12.45, 10.00}),
                         test::RowName());

// Between the table's points the curve is the monotone cubic through them, and
// below empty it falls along the empty slope into a cubic collapse; values for a
// 3S Li-ion pack worked out by hand from the table (4.20 V full, 3.00 V empty).
TEST(ChemistryCurveTest, BetweenTablePointsAndBelowEmptyAsWorkedOutByHand) {
  struct Point {
    double stateOfCharge;
    double packVolts;
  };
  // 0.45: between 3.72 V and 3.77 V with slopes 0.4444 and 0.5455 V per unit:
  //   (3.72 + 3.77) / 2 + 0.1 / 8 * (0.4444 - 0.5455) = 3.743737 V a cell.
  // 0.02: between 3.00 V and 3.38 V with slopes 7.6 and 4.0923: 3.168837 V.
  // -0.025, half way into the charge below empty: 9.0 - 1.14 / 2 - 7.86 / 8.
  for (const Point& p : {Point{0.45, 3 * 3.7437374}, Point{0.02, 3 * 3.1688369}, Point{-0.025, 7.4475}}) {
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
}

TEST(LinearBatteryTest, CellsScaleTheVoltagesAndAPresetSetsThemForItsCells) {
  Battery b;
  b.setCells(2);
  EXPECT_DOUBLE_EQ(b.fullVolt, 25.2);
  EXPECT_DOUBLE_EQ(b.emptyVolt, 20.0);
  b.setChemistry(Chemistry::LeadAcid);
  EXPECT_DOUBLE_EQ(b.fullVolt, 4.24);
  EXPECT_DOUBLE_EQ(b.emptyVolt, 3.5);
  b.setChemistry(Chemistry::Linear);  // keeps the voltages, straightens the curve
  b.stateOfCharge = 0.5;
  EXPECT_DOUBLE_EQ(b.openCircuitVolt(), 3.87);
}

TEST(BatteryDrawTest, HeldDropSetsTheVoltageUntilTheCurrentCostsMore) {
  Battery b;
  b.resistanceOhm = 0.1;
  b.heldDropVolt = 0.5;  // 5 A stopped a moment ago
  EXPECT_DOUBLE_EQ(b.terminalVolt(1.0), 12.1);
  EXPECT_DOUBLE_EQ(b.terminalVolt(6.0), 12.0);
  EXPECT_DOUBLE_EQ(b.ampsForResistance(12.1), 1.0);     // 12.1 V across 12.1 ohm
  EXPECT_NEAR(b.ampsForPower(12.1), 1.0, 1e-12);         // 12.1 W at 12.1 V
  EXPECT_NEAR(b.ampsForResistance(1.9), 6.3, 1e-12);     // past the held drop: 12.6 / (1.9 + 0.1)
  EXPECT_DOUBLE_EQ(b.shortCircuitAmps(), 126.0);
  b.heldDropVolt = 13;
  EXPECT_EQ(b.shortCircuitAmps(), 0.0);
  EXPECT_EQ(b.ampsForPower(10), 0.0);
}

}  // namespace
}  // namespace kelvora::loadsim
