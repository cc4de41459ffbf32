#include "loadsim/pulse_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "loadsim/load.h"
#include "loadsim/load_keys.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// Real time between two of the emulator's steps, as a busy line gives them.
constexpr double kStepSeconds = 0.05;

// A load in CC on a battery given by its keys, whose current a pulse changes.
class PulsedLoad {
 public:
  PulsedLoad(const std::string& keys, double amps) {
    setKeys(keys + ",mode=cc,on=1");
    setAmps(amps);
  }
  void setKeys(const std::string& keys) {
    std::string error;
    EXPECT_TRUE(setLoadKeys(load_, keys, error)) << error;
  }
  void setAmps(double amps) { load_.ccData = static_cast<std::uint16_t>(std::lround(amps * 1000)); }
  void runFor(double seconds) {
    for (long i = std::lround(seconds / kStepSeconds); i > 0; --i) load_.run(kStepSeconds);
  }
  double volts() const { return load_.operatingPoint().volts; }
  // Below the resting voltage of the charge left, so the charge drawn meanwhile
  // does not move it.
  double drop() const { return load_.battery.openCircuitVolt() - volts(); }
  const Battery& battery() const { return load_.battery; }

 private:
  Load load_;
};

// A pulse from I1, at which the battery has settled, to I2 and back, and the
// figure it reads as worked out by hand from r, rp, tau and, for a preset, the
// slow polarization's settled drop per ampere s:
//   r + rp (1 - e^(-t/tau)) + s (1 - e^(-t/recovery)), t in battery time.
struct PulseCase {
  std::string name;
  std::string keys;
  double i1, i2;
  double seconds;        // of the pulse, real time
  double settleSeconds;  // at I1 before it
  double ohmicMilliohm;  // r
  double pulseMilliohm;  // what it reads
  double tolerance;      // mohm
  friend void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }
};

constexpr double kExact = 1e-6;
// A preset's slow polarization follows its curve as the charge goes.
constexpr double kAlongTheCurve = 0.02;
// s of a 12 V 7 Ah lead-acid block on its plateau: six cells of 0.065 V at C/5 (1.4 A).
const double kBlockSlowMilliohm = 6 * 0.065 / 1.4 * 1000;
// s of a 2.6 Ah li-ion cell on its plateau: 0.045 V at C/5 (0.52 A).
const double kCellSlowMilliohm = 0.045 / 0.52 * 1000;

class PulseTest : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseTest, ReadsTheOhmicFigureAtOnceAndThePolarizationsShareByItsEnd) {
  const PulseCase& c = GetParam();
  PulsedLoad load(c.keys, c.i1);
  load.runFor(c.settleSeconds);
  const double v1 = load.volts();
  const double d1 = load.drop();
  const double di = c.i2 - c.i1;

  load.setAmps(c.i2);
  EXPECT_NEAR((load.drop() - d1) / di * 1000, c.ohmicMilliohm, kExact);
  const double expected = expectedPulseMilliohm(load.battery(), c.seconds);
  EXPECT_NEAR(expected, c.pulseMilliohm, c.tolerance);
  load.runFor(c.seconds);
  EXPECT_NEAR((load.drop() - d1) / di * 1000, c.pulseMilliohm, c.tolerance);
  // As the program reads it, with the charge the pulse drew.
  EXPECT_NEAR((v1 - load.volts()) / di * 1000, expected, 0.01 * expected);
}

// Back at I1 the ohmic drop goes at once and the polarizations fall back as
// they rose: what is left of the pulse after s, beside a twin that never left
// I1, is what a pulse of t + s reads less what one of s reads, and in the end
// nothing.
TEST_P(PulseTest, RecoversTheSameWayWhenTheCurrentStepsBack) {
  const PulseCase& c = GetParam();
  PulsedLoad load(c.keys, c.i1);
  PulsedLoad twin(c.keys, c.i1);
  const auto runBoth = [&](double seconds) {
    load.runFor(seconds);
    twin.runFor(seconds);
  };
  runBoth(c.settleSeconds);
  const double di = c.i2 - c.i1;
  load.setAmps(c.i2);
  runBoth(c.seconds);
  const double d2 = load.drop();

  load.setAmps(c.i1);
  EXPECT_NEAR((d2 - load.drop()) / di * 1000, c.ohmicMilliohm, kExact);
  const auto left = [&] { return (load.drop() - twin.drop()) / di * 1000; };
  for (const double back : {c.seconds, 2 * c.seconds}) {
    runBoth(c.seconds);
    const double expected =
        expectedPulseMilliohm(load.battery(), c.seconds + back) - expectedPulseMilliohm(load.battery(), back);
    EXPECT_NEAR(left(), expected, c.tolerance) << back << " s back";
  }
  runBoth(c.settleSeconds);
  EXPECT_NEAR(left(), 0, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Batteries, PulseTest,
    ::testing::Values(PulseCase{"linear up", "capacity=100,r=40,rp=8,tau=2", 1, 3, 1, 60, 40,
                                40 + 8 * (1 - std::exp(-1.0 / 2)), kExact},
                      PulseCase{"linear down", "capacity=100,r=40,rp=8,tau=2", 3, 1, 1, 60, 40,
                                40 + 8 * (1 - std::exp(-1.0 / 2)), kExact},
                      PulseCase{"linear down to no current", "capacity=100,r=40,rp=8,tau=2", 2, 0, 1, 60, 40,
                                40 + 8 * (1 - std::exp(-1.0 / 2)), kExact},
                      PulseCase{"linear long pulse", "capacity=100,r=40,rp=8,tau=2", 1, 3, 10, 60, 40,
                                40 + 8 * (1 - std::exp(-10.0 / 2)), kExact},
                      PulseCase{"linear settling at once", "capacity=100,r=40,rp=8,tau=0", 1, 3, 1, 60, 40, 48, kExact},
                      // 1 s of real time is 4 s of the battery's.
                      PulseCase{"linear sped up", "capacity=100,r=40,rp=8,tau=2,speedup=4", 1, 3, 1, 60, 40,
                                40 + 8 * (1 - std::exp(-4.0 / 2)), kExact},
                      PulseCase{"lead-acid block", "chem=lead-acid,cells=6,capacity=7,soc=0.5", 1, 2, 1, 600, 24,
                                24 + 3.6 * (1 - std::exp(-1.0 / 5)) + (1 - std::exp(-1.0 / 60)) * kBlockSlowMilliohm,
                                kAlongTheCurve},
                      PulseCase{"li-ion cell", "chem=li-ion,capacity=2.6,soc=0.5", 0.5, 2.6, 2, 600, 35,
                                35 + 7 * (1 - std::exp(-2.0 / 3)) + (1 - std::exp(-2.0 / 60)) * kCellSlowMilliohm,
                                kAlongTheCurve}),
    test::RowName());

// A pulse from a rest and back to one, as a step program's pulse map gives it:
// the load goes on at I from off, a settled rest behind it, and off again after
// t. Each edge moves the voltage by I x r at once (a linear battery's switch-off
// holds its drop instead); in between the pulse reads as a two-level one from 0.
struct RestPulseCase {
  std::string name;
  std::string keys;
  double amps;
  double seconds;        // of the pulse, real time
  double ohmicMilliohm;  // r
  double offStepMilliohm;
  friend void PrintTo(const RestPulseCase& c, std::ostream* os) { *os << c.name; }
};

class RestPulseTest : public ::testing::TestWithParam<RestPulseCase> {};

TEST_P(RestPulseTest, StepsByTheOhmicDropAtEachEdgeAndReadsThePulseFigureBetween) {
  const RestPulseCase& c = GetParam();
  PulsedLoad load(c.keys, 0);
  load.setKeys("on=0");
  load.setAmps(c.amps);
  load.runFor(600);
  const double rested = load.volts();
  ASSERT_NEAR(load.drop(), 0, 1e-6);

  load.setKeys("on=1");
  EXPECT_NEAR((rested - load.volts()) / c.amps * 1000, c.ohmicMilliohm, kExact);
  const double expected = expectedPulseMilliohm(load.battery(), c.seconds);
  load.runFor(c.seconds);
  const double pulsed = load.volts();
  EXPECT_NEAR(load.drop() / c.amps * 1000, expected, kAlongTheCurve);

  load.setKeys("on=0");
  EXPECT_NEAR((load.volts() - pulsed) / c.amps * 1000, c.offStepMilliohm, kExact);
  double last = load.volts();
  for (int i = 0; i < 100; ++i) {
    load.runFor(6);
    EXPECT_GE(load.volts(), last) << i;
    last = load.volts();
  }
  EXPECT_NEAR(last, load.battery().openCircuitVolt(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Batteries, RestPulseTest,
    ::testing::Values(RestPulseCase{"li-ion 3S", "chem=li-ion,cells=3,capacity=2.6,soc=0.5", 1.3, 10, 105, 105},
                      RestPulseCase{"lifepo4 4S", "chem=lifepo4,cells=4,capacity=3,soc=0.5", 3, 10, 60, 60},
                      RestPulseCase{"lead-acid block", "chem=lead-acid,cells=6,capacity=7,soc=0.5", 2, 10, 24, 24},
                      RestPulseCase{"nimh 10 cells", "chem=nimh,cells=10,capacity=2,soc=0.5", 1, 10, 250, 250},
                      RestPulseCase{"linear holds its drop", "capacity=100,r=40,rp=8,tau=2", 2, 10, 40, 0}),
    test::RowName());

// Without r=, rp= and tau= a linear battery is what it always was: 0.05 ohm
// and no fast polarization, its voltage the resting line less the current's drop
// at once, and after the switch-off the held drop climbing back over 5 s.
TEST(LinearPulseTest, WithoutTheNewKeysBehavesAsBefore) {
  for (const char* keys : {"capacity=10", "chem=linear"}) {
    PulsedLoad load(keys, 2);
    EXPECT_EQ(load.battery().resistanceOhm, 0.05) << keys;
    EXPECT_EQ(load.battery().fastPolarizationOhm, 0) << keys;
    EXPECT_EQ(load.battery().fastTauSeconds, 0) << keys;
    EXPECT_DOUBLE_EQ(expectedPulseMilliohm(load.battery(), 1), 50) << keys;

    double charge = 1;  // of 10 Ah
    const auto resting = [&charge] { return 10.0 + 2.6 * charge; };
    const auto run = [&](double amps, double seconds) {
      load.runFor(seconds);
      charge -= amps * seconds / 36000;
    };
    EXPECT_DOUBLE_EQ(load.volts(), 12.6 - 0.1) << keys;
    run(2, 60);
    EXPECT_NEAR(load.volts(), resting() - 0.1, 1e-12) << keys;
    load.setAmps(5);
    EXPECT_NEAR(load.volts(), resting() - 0.25, 1e-12) << keys;
    run(5, 30);
    EXPECT_NEAR(load.volts(), resting() - 0.25, 1e-12) << keys;
    load.setKeys("on=0");
    EXPECT_NEAR(load.volts(), resting() - 0.25, 1e-12) << keys;
    run(0, 5);
    EXPECT_NEAR(load.volts(), resting() - 0.25 * std::exp(-1.0), 1e-9) << keys;
  }
}

}  // namespace
}  // namespace kelvora::loadsim
