#include "loadsim/load.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace kelvora::loadsim {
namespace {

// A 12 V battery (OCV 12.0 to 10.0 V, 0.1 ohm) on a load that is switched on.
Load loadOnBattery() {
  Load l;
  l.address = 1;
  l.loadOn = true;
  l.battery.capacityAh = 2.0;
  l.battery.fullVolt = 12.0;
  l.battery.emptyVolt = 10.0;
  l.battery.resistanceOhm = 0.1;
  return l;
}

TEST(LoadTest, DrawFollowsModeAndLimits) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint16_t setpoint;  // device units of the mode
    std::uint16_t maxAmp;    // mA
    std::uint16_t maxPower;  // 0.1 W
    double amps;
    double volts;
  };
  const Case cases[] = {
      {"CC", kModeCC, 2000, 30000, 1500, 2.0, 11.8},
      {"CC held at the current limit", kModeCC, 5000, 1500, 1500, 1.5, 11.85},
      {"CR: V/R with the internal resistance in series", kModeCR, 590, 30000, 1500, 2.0, 11.8},
      {"CP: P/V", kModeCP, 236, 30000, 1500, 2.0, 11.8},
      {"CC held at the power limit", kModeCC, 5000, 30000, 236, 2.0, 11.8},
      {"unknown mode draws nothing", 0, 5000, 30000, 1500, 0.0, 12.0},
  };
  for (const Case& c : cases) {
    Load l = loadOnBattery();
    l.mode = c.mode;
    l.ccData = l.cpData = l.crData = c.setpoint;
    l.maxAmp = c.maxAmp;
    l.maxPower = c.maxPower;
    const OperatingPoint p = l.operatingPoint();
    EXPECT_NEAR(p.amps, c.amps, 1e-9) << c.what;
    EXPECT_NEAR(p.volts, c.volts, 1e-9) << c.what;
  }
}

TEST(LoadTest, SwitchedOffLoadShowsTheOpenCircuitVoltage) {
  Load l = loadOnBattery();
  l.ccData = 2000;
  l.loadOn = false;
  const StatusFields s = l.status();
  EXPECT_EQ(s.amp, 0);
  EXPECT_EQ(s.volt, 12000u);
  EXPECT_EQ(s.wat, 0);
  EXPECT_EQ(s.ohm, 0);
}

TEST(LoadTest, ChargeRunsOutWithTheSpeedupAndTheVoltageFalls) {
  Load l = loadOnBattery();
  l.ccData = 2000;
  l.battery.speedup = 60;
  l.run(30 * 60);  // 30 real minutes at 60x: 30 h at 2 A would be 60 Ah; 2 Ah run out
  EXPECT_EQ(l.battery.stateOfCharge, 0.0);
  EXPECT_NEAR(l.operatingPoint().volts, 10.0 - 0.2, 1e-9);

  Load half = loadOnBattery();
  half.ccData = 2000;
  half.battery.speedup = 60;
  half.run(30);  // 30 s at 60x = 30 min at 2 A = 1 Ah: half the charge
  EXPECT_NEAR(half.battery.stateOfCharge, 0.5, 1e-9);
  EXPECT_NEAR(half.operatingPoint().volts, 11.0 - 0.2, 1e-9);

  const StatusFields s = half.status();
  EXPECT_EQ(s.amp, 2000);
  EXPECT_EQ(s.volt, 10800u);
  EXPECT_EQ(s.wat, 216);  // 21.6 W
  EXPECT_EQ(s.ohm, 540);  // 5.40 ohm
}

TEST(LoadTest, SettingsTakeOnlyTheSetpointOfTheirMode) {
  Load l;
  l.ccData = 1;
  l.cpData = 2;
  l.crData = 3;
  l.takeSettings({10000, 500, kModeCR, 1025});
  EXPECT_EQ(l.maxAmp, 10000);
  EXPECT_EQ(l.maxPower, 500);
  EXPECT_EQ(l.mode, 3);
  EXPECT_EQ(l.crData, 1025);
  EXPECT_EQ(l.ccData, 1);
  EXPECT_EQ(l.cpData, 2);

  l.faults.ignoreSettings = true;
  l.takeSettings({1, 1, kModeCC, 1});
  EXPECT_EQ(l.maxAmp, 10000);
  EXPECT_EQ(l.mode, 3);
}

TEST(LoadTest, ControlAndStatusCarryTheTwoBitsInOppositeOrder) {
  Load l;
  l.takeControl({true, false});  // load on, Local
  EXPECT_EQ(l.status().statusByte, 0x02);
  l.takeControl({false, true});  // load off, PC control
  EXPECT_EQ(l.status().statusByte, 0x01);
}

TEST(LoadTest, FaultsShapeTheReply) {
  std::mt19937 random(1);
  Load l;
  l.faults.forcedFlags = 0xFF;  // only the four flag bits may come through
  l.pcControl = true;
  std::vector<std::uint8_t> reply = l.statusReply(random);
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply[17], 0x3D);

  l.faults.answerAs = 7;  // a whole frame, but another load's
  reply = l.statusReply(random);
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply[1], 7);
  unsigned sum = 0;
  for (std::size_t i = 0; i < 25; ++i) sum += reply[i];
  EXPECT_EQ(reply[25], sum % 256);
  l.faults.answerAs = -1;

  l.faults.shortReply = true;
  EXPECT_EQ(l.statusReply(random).size(), 25u);
  l.faults.garbageBytes = 40;
  EXPECT_EQ(l.statusReply(random).size(), 40u);
  l.faults.silent = true;
  EXPECT_TRUE(l.statusReply(random).empty());
}

// What a host compares in a read-back, as the reply's bytes carry it: limits,
// mode, the setpoint of the reported mode, PC control, load on.
std::array<int, 6> readBackFields(const std::vector<std::uint8_t>& reply) {
  const auto word = [&](std::size_t i) { return reply[i] + 256 * reply[i + 1]; };
  const int mode = reply[18];
  return {word(11),
          word(13),
          mode,
          mode >= 1 && mode <= 3 ? word(19 + 2 * static_cast<std::size_t>(mode - 1)) : -1,
          reply[17] & 0x01,
          (reply[17] >> 1) & 0x01};
}

TEST(LoadTest, MisreportGetsExactlyOneReadBackFieldWrong) {
  std::mt19937 random(1);
  const Misreport fields[] = {Misreport::MaxAmp,   Misreport::MaxPower,  Misreport::Mode,
                              Misreport::Setpoint, Misreport::PcControl, Misreport::LoadOn};
  for (std::uint8_t mode : {kModeCC, kModeCP, kModeCR}) {
    Load l;
    l.takeSettings({10000, 1000, mode, 200});
    l.takeControl({true, true});
    const std::array<int, 6> truth = readBackFields(l.statusReply(random));
    EXPECT_EQ(truth, (std::array<int, 6>{10000, 1000, mode, 200, 1, 1}));
    for (std::size_t wrong = 0; wrong < std::size(fields); ++wrong) {
      l.faults.misreport = fields[wrong];
      const std::array<int, 6> reported = readBackFields(l.statusReply(random));
      for (std::size_t i = 0; i < truth.size(); ++i)
        EXPECT_EQ(reported[i] != truth[i], i == wrong)
            << "mode " << int{mode} << ", wrong " << wrong << ", field " << i;
    }
    EXPECT_EQ(l.maxAmp, 10000);  // the load itself keeps what it took
    EXPECT_TRUE(l.pcControl);
  }
}

}  // namespace
}  // namespace kelvora::loadsim
