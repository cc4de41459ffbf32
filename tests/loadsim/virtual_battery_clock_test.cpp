// The tests' virtual loads with their batteries on the virtual clock: each frame
// to a load first runs its battery for the time since the load's frame before.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "loadsim/load_frame.h"
#include "support/case_names.h"
#include "support/scripted_serial_link.h"
#include "support/virtual_time.h"

namespace kelvora::test {
namespace {

using Bytes = ScriptedSerialLink::Bytes;

Bytes frameOf(std::uint8_t command, std::vector<std::uint8_t> payload) {
  loadsim::Frame f{};
  f[0] = loadsim::kHeader;
  f[1] = 1;
  f[2] = command;
  for (std::size_t i = 0; i < payload.size(); ++i) f[3 + i] = payload[i];
  f[25] = loadsim::frameChecksum(f);
  return {f.begin(), f.end()};
}

// CC at `milliamps`, limits 30 A and 150 W.
Bytes ccSettings(int milliamps) {
  return frameOf(loadsim::kCmdSetting, {0x30, 0x75, 0xDC, 0x05, 0, 1, static_cast<std::uint8_t>(milliamps & 0xFF),
                                        static_cast<std::uint8_t>(milliamps >> 8)});
}
Bytes control(bool loadOn) { return frameOf(loadsim::kCmdControl, {static_cast<std::uint8_t>(loadOn ? 0x03 : 0x02)}); }
Bytes statusRequest() { return frameOf(loadsim::kCmdStatus, {}); }

struct Sent {
  std::int64_t atSeconds;  // after the batteries were put on the clock
  Bytes frame;
};

// A load on at 2 A on a linear 10 Ah battery, 12.6 V full to 10.0 V empty, for
// 600 s before its battery is put on the clock (which that time does not count),
// then sent the frames of its case and, an hour on, a status request.
struct ClockCase {
  std::string name;
  std::vector<Sent> sent;
  double stateOfCharge;
  std::uint32_t millivolts;  // the reply's
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class VirtualBatteryClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(VirtualBatteryClockTest, ChargeDrawnCountsEachFrameFromItsArrival) {
  const ClockCase& c = GetParam();
  VirtualTime time;
  ScriptedSerialLink line(time);
  VirtualLoads loads;
  VirtualLoads::Load& load = loads.load(1);
  load.pcControl = true;
  load.loadOn = true;
  load.ccData = 2000;
  line.setResponder(loads.responder());
  line.configure(1, "9600,n,8,1");
  ASSERT_TRUE(line.open());
  time.runFor(600'000);
  loads.runBatteriesOn(time);
  const std::int64_t startMs = time.steadyMs();

  for (const Sent& s : c.sent) {
    time.runUntil(startMs + s.atSeconds * 1000);
    ASSERT_TRUE(line.write(s.frame));
  }
  time.runUntil(startMs + 3600'000);
  line.readAll();
  ASSERT_TRUE(line.write(statusRequest()));
  EXPECT_NEAR(load.battery.stateOfCharge, c.stateOfCharge, 1e-9);
  time.runFor(VirtualLoads::kReplyMs);
  const Bytes reply = line.readAll();
  ASSERT_EQ(reply.size(), loadsim::kFrameSize);
  EXPECT_EQ(static_cast<std::uint32_t>(reply[5] | reply[6] << 8 | reply[7] << 16 | reply[8] << 24), c.millivolts);
}

// 2 A for an hour is 0.2 of the charge; the voltage at 0.8 is 12.08 V at rest,
// 0.1 V less under 2 A.
INSTANTIATE_TEST_SUITE_P(
    Frames, VirtualBatteryClockTest,
    ::testing::Values(ClockCase{"status requests alone", {{900, statusRequest()}, {2700, statusRequest()}}, 0.8, 11980},
                      ClockCase{"a new setpoint half way", {{1800, ccSettings(1000)}}, 0.85, 12160},
                      ClockCase{"a switch-off half way: a rest", {{1800, control(false)}}, 0.9, 12340},
                      ClockCase{
                          "off and on again", {{1200, control(false)}, {2400, control(true)}}, 0.8 + 0.2 / 3, 12153}),
    RowName());

}  // namespace
}  // namespace kelvora::test
