// Constant power and constant resistance on the emulator's batteries, as a host
// reads them from the status reply in device units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "loadsim/load.h"
#include "loadsim/load_keys.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

Load loadWith(const std::string& keys) {
  Load l;
  std::string error;
  EXPECT_TRUE(setLoadKeys(l, keys + ",on=1", error)) << error;
  return l;
}

// The status replies of a discharge, one every `stepSeconds` of real time,
// until the voltage falls below `endVolt` or `maxSteps` have passed.
std::vector<StatusFields> dischargeReadings(Load& load, double endVolt, double stepSeconds, int maxSteps) {
  std::vector<StatusFields> readings{load.status()};
  for (int i = 0; i < maxSteps && readings.back().volt >= endVolt * 1000; ++i) {
    load.run(stepSeconds);
    readings.push_back(load.status());
  }
  return readings;
}

double volts(const StatusFields& s) { return s.volt / 1000.0; }
double amps(const StatusFields& s) { return s.amp / 1000.0; }

// A discharge of each battery at a setpoint it can give all the way down to its
// end voltage; 60 times faster than real time, a reading every battery minute.
struct DischargeCase {
  std::string name;
  std::string keys;
  double setpoint;  // W in CP, ohm in CR
  double endVolt;
  friend void PrintTo(const DischargeCase& c, std::ostream* os) { *os << c.name; }
};

const auto kDischarges =
    ::testing::Values(DischargeCase{"linear", "capacity=5,speedup=60", 20, 10.2},
                      DischargeCase{"li-ion 3S", "chem=li-ion,cells=3,capacity=2.6,speedup=60", 6, 9.0},
                      DischargeCase{"lifepo4 4S", "chem=lifepo4,cells=4,capacity=3,speedup=60", 8, 10.0},
                      DischargeCase{"lead-acid block", "chem=lead-acid,cells=6,capacity=7,speedup=60", 12, 10.5},
                      DischargeCase{"nimh 10 cells", "chem=nimh,cells=10,capacity=2,speedup=60", 5, 10.0});

constexpr int kMaxSteps = 20 * 60;  // 20 h of battery time

class ConstantPowerTest : public ::testing::TestWithParam<DischargeCase> {};

// The reply's power is the setpoint in its 0.1 W; its voltage times its current
// is within what rounding each to its unit (1 mV, 1 mA) allows; the current
// rises as the voltage falls, past lead-acid's dip from full.
TEST_P(ConstantPowerTest, HoldsVTimesIAtTheSetpointWhileTheCurrentRisesAsTheVoltageFalls) {
  const DischargeCase& c = GetParam();
  Load load = loadWith(c.keys + ",mode=cp,cp=" + std::to_string(c.setpoint));
  const std::vector<StatusFields> r = dischargeReadings(load, c.endVolt, 1.0, kMaxSteps);
  ASSERT_LT(volts(r.back()), c.endVolt) << "no end after " << r.size() << " readings";
  ASSERT_GT(r.size(), 100u);
  const auto setpointUnits = static_cast<std::uint16_t>(std::lround(c.setpoint * 10));
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].mode, kModeCP);
    EXPECT_EQ(r[i].cpData, setpointUnits);
    EXPECT_EQ(r[i].wat, setpointUnits) << i;
    EXPECT_NEAR(volts(r[i]) * amps(r[i]), c.setpoint, 0.0005 * (volts(r[i]) + amps(r[i])) + 1e-9) << i;
  }
  for (std::size_t i = r.size() / 10; i + 1 < r.size(); ++i) {
    EXPECT_LE(r[i + 1].volt, r[i].volt) << i;
    EXPECT_GE(r[i + 1].amp, r[i].amp) << i;
  }
  EXPECT_NEAR(amps(r.back()) / amps(r[r.size() / 10]), volts(r[r.size() / 10]) / volts(r.back()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Batteries, ConstantPowerTest, kDischarges, test::RowName());

class ConstantResistanceTest : public ::testing::TestWithParam<DischargeCase> {};

// The reply's resistance V / I is the setpoint in its 0.01 ohm, its current the
// voltage over the setpoint within rounding, and both fall together.
TEST_P(ConstantResistanceTest, DrawsVOverRAsTheVoltageFalls) {
  const DischargeCase& c = GetParam();
  const double ohms = 12.0 * 12.0 / c.setpoint;  // about the CP case's power
  const auto setpointUnits = static_cast<std::uint16_t>(std::lround(ohms * 100));
  Load load = loadWith(c.keys + ",mode=cr,cr=" + std::to_string(setpointUnits / 100.0));
  const std::vector<StatusFields> r = dischargeReadings(load, c.endVolt, 1.0, kMaxSteps);
  ASSERT_LT(volts(r.back()), c.endVolt) << "no end after " << r.size() << " readings";
  const double setOhms = setpointUnits / 100.0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].mode, kModeCR);
    EXPECT_EQ(r[i].crData, setpointUnits);
    EXPECT_EQ(r[i].ohm, setpointUnits) << i;
    EXPECT_NEAR(amps(r[i]), volts(r[i]) / setOhms, 0.0005 + 0.0005 / setOhms) << i;
  }
  for (std::size_t i = r.size() / 10; i + 1 < r.size(); ++i) EXPECT_LE(r[i + 1].amp, r[i].amp) << i;
}

INSTANTIATE_TEST_SUITE_P(Batteries, ConstantResistanceTest, kDischarges, test::RowName());

// CR solves the terminal voltage with the current: I = E / (R + r), worked by
// hand for a full linear battery of 12.6 V and for a li-ion pack at rest, whose
// resistance is its cells' r and whose fast polarization has not built yet.
TEST(ConstantResistanceTest, SolvesTheTerminalVoltageTogetherWithTheCurrent) {
  struct Case {
    const char* keys;
    double ohms;
    double amps;
  };
  for (const Case& c : {Case{"capacity=10", 5, 12.6 / 5.05}, Case{"capacity=10,r=400", 2, 12.6 / 2.4},
                        Case{"chem=li-ion,cells=3,capacity=2.6", 10, 12.6 / 10.105}}) {
    Load l = loadWith(std::string(c.keys) + ",mode=cr,cr=" + std::to_string(c.ohms));
    const OperatingPoint p = l.operatingPoint();
    EXPECT_NEAR(p.amps, c.amps, 1e-9) << c.keys;
    EXPECT_NEAR(p.volts, c.amps * c.ohms, 1e-9) << c.keys;
  }
}

// CP at a power the cell may not give, on a full linear battery of 12.6 V: the
// smaller root of (12.6 - I r) I = P where there is one; where there is none the
// most the cell gives, 12.6^2 / 4r at 6.3 V; the current and power limits over
// both.
TEST(ConstantPowerTest, AtAPowerTheCellCannotGiveHoldsTheMostItCanUnderTheLimits) {
  struct Case {
    const char* what;
    double ohms;      // r
    double watts;     // setpoint
    double maxAmp;    // A
    double maxPower;  // W
    double amps;
    double volts;
  };
  const double within = (12.6 - std::sqrt(12.6 * 12.6 - 4 * 0.05 * 50)) / (2 * 0.05);
  const Case cases[] = {
      {"within what the cell gives", 0.05, 50, 30, 150, within, 12.6 - 0.05 * within},
      {"just the most it gives", 1, 39.69, 30, 150, 6.3, 6.3},
      {"more than it gives", 1, 50, 30, 150, 6.3, 6.3},
      {"more than it gives, the current limit first", 1, 50, 5, 150, 5, 7.6},
      {"the power limit under the setpoint", 0.05, 100, 30, 50, within, 12.6 - 0.05 * within},
      {"the power limit under what the cell gives", 1, 50, 30, 20, (12.6 - std::sqrt(12.6 * 12.6 - 80)) / 2,
       (12.6 + std::sqrt(12.6 * 12.6 - 80)) / 2},
      {"the current limit on a strong cell", 0.05, 100, 5, 150, 5, 12.35},
  };
  for (const Case& c : cases) {
    Load l = loadWith("capacity=10,mode=cp,cp=" + std::to_string(c.watts) + ",resistance=" + std::to_string(c.ohms) +
                      ",maxamp=" + std::to_string(c.maxAmp) + ",maxpower=" + std::to_string(c.maxPower));
    const OperatingPoint p = l.operatingPoint();
    EXPECT_NEAR(p.amps, c.amps, 1e-9) << c.what;
    EXPECT_NEAR(p.volts, c.volts, 1e-9) << c.what;
    EXPECT_LE(p.amps * p.volts, std::min(c.watts, c.maxPower) + 1e-9) << c.what;
  }
}

// A pack asked for more than it can give as it runs down (100 W, about 4C):
// the current goes up to the load's limit, never past it, the power never past
// the setpoint, and the voltage falls through the end voltage, 9 V, and on to
// nothing as the cell collapses.
TEST(ConstantPowerTest, ThroughACollapseTheVoltageFallsPastTheEndVoltageUnderTheLimits) {
  Load load = loadWith("chem=li-ion,cells=3,capacity=2.6,speedup=60,mode=cp,cp=100,maxamp=20,maxpower=150");
  const std::vector<StatusFields> r = dischargeReadings(load, 4.5, 0.25, 4 * 60 * 20);
  ASSERT_LT(volts(r.back()), 4.5);
  bool heldTheSetpoint = false;
  bool atTheLimit = false;
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_LE(r[i].wat, 1000) << i;
    EXPECT_LE(r[i].amp, 20000) << i;
    heldTheSetpoint = heldTheSetpoint || r[i].wat == 1000;
    atTheLimit = atTheLimit || r[i].amp == 20000;
    if (i > 0) {
      EXPECT_LT(r[i].volt, r[i - 1].volt) << i;
    }
  }
  EXPECT_TRUE(heldTheSetpoint);
  EXPECT_TRUE(atTheLimit);

  const std::vector<StatusFields> drained = dischargeReadings(load, 0.001, 0.25, 4 * 60 * 20);
  ASSERT_EQ(drained.back().volt, 0u);
  for (const StatusFields& s : drained) EXPECT_LE(s.amp, 20000);
  EXPECT_EQ(load.operatingPoint().amps, 0.0);
}

}  // namespace
}  // namespace kelvora::loadsim
