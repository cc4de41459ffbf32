#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "loadsim/load.h"
#include "loadsim/load_keys.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// A load drawing a steady current from a battery the keys describe, and the
// rise that current settles at (I^2 r Rth) and its time constant in real
// seconds.
struct HeatCase {
  std::string name;
  std::string keys;
  double steadyKelvin;
  double tauRealSeconds;
  friend void PrintTo(const HeatCase& c, std::ostream* os) { *os << c.keys; }
};

// Lets `seconds` of virtual time pass in `steps` loop wakes of equal length.
void runFor(Load& load, double seconds, int steps = 100) {
  for (int i = 0; i < steps; ++i) load.run(seconds / steps);
}

class CellHeatTest : public ::testing::TestWithParam<HeatCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(setLoadKeys(load, "capacity=1000," + GetParam().keys + ",on=1", error)) << error;
  }
  Load load;
};

TEST_P(CellHeatTest, SettlesAtISquaredRRthAndCoolsBackWithItsTimeConstant) {
  const HeatCase& c = GetParam();
  const double tau = c.tauRealSeconds;
  EXPECT_EQ(load.battery.heat.riseKelvin, 0) << "a battery starts at the ambient";
  runFor(load, tau);
  EXPECT_NEAR(load.battery.heat.riseKelvin, c.steadyKelvin * (1 - std::exp(-1.0)), 1e-9);
  runFor(load, 19 * tau);
  EXPECT_NEAR(load.battery.heat.riseKelvin, c.steadyKelvin, 1e-6);
  load.switchLoad(false);
  runFor(load, tau);
  EXPECT_NEAR(load.battery.heat.riseKelvin, c.steadyKelvin * std::exp(-1.0), 1e-6);
  runFor(load, 30 * tau);
  EXPECT_NEAR(load.battery.heat.riseKelvin, 0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Batteries, CellHeatTest,
    ::testing::Values(
        // 5 A^2 x 0.05 ohm x 2 K/W, tau 600 s.
        HeatCase{"linear default", "cc=5", 2.5, 600},
        // 10 A^2 x 24 mohm x 1.5 K/W, the block's 20 minutes.
        HeatCase{"lead-acid block", "chem=lead-acid,cells=6,cc=10", 3.6, 1200},
        // 2 A^2 x 35 mohm x 10 K/W over a small cell's 5 minutes.
        HeatCase{"li-ion cell", "chem=li-ion,cc=2", 1.4, 300}, HeatCase{"nimh cell", "chem=nimh,cc=1", 0.3, 240},
        // What the list gives stays, before chem or after it.
        HeatCase{"given figures over a preset", "rth=4,chem=lead-acid,heat-tau=60,r=50,cc=3", 1.8, 60},
        // Battery time: ten times faster, the same rise.
        HeatCase{"speedup", "speedup=10,cc=5", 2.5, 60},
        // The drawn current, held by the limit, heats; not the setpoint.
        HeatCase{"current limit", "cc=20,maxamp=4", 1.6, 600}),
    test::RowName{});

// A pulse train heats by the mean of I^2, not by the square of its mean
// current: 0 A and 2 A in turn settle where a steady sqrt(2) A would, twice a
// steady 1 A's rise.
TEST(CellHeatPulses, HeatByTheMeanOfTheCurrentSquared) {
  Load load;
  std::string error;
  ASSERT_TRUE(setLoadKeys(load, "capacity=1000,cc=2,on=1", error)) << error;
  for (int i = 0; i < 20 * 600; ++i) {
    load.switchLoad(i % 2 == 0);
    load.run(1.0);
  }
  const double steadyOneAmp = 1.0 * 1.0 * 0.05 * 2.0;
  EXPECT_NEAR(load.battery.heat.riseKelvin, 2 * steadyOneAmp, 0.01);
}

}  // namespace
}  // namespace kelvora::loadsim
