#include "core/thermometer_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/virtual_thermometer.h"

namespace kelvora::test {
namespace {

ThermometerSensor sensorAt(std::uint16_t reg, SensorWordKind kind = SensorWordKind::Int16) {
  ThermometerSensor s;
  s.reg = reg;
  s.kind = kind;
  s.scale = kind == SensorWordKind::Int16 ? 0.1 : 1;
  return s;
}

struct ThermometerReaderTest : ::testing::Test {
  VirtualTime time;
  VirtualThermometer module{time};
  std::unique_ptr<VirtualTimer> timer = time.makeTimer();

  std::unique_ptr<ThermometerReader> readerOf(std::vector<ThermometerSensor> sensors) {
    return std::make_unique<ThermometerReader>(std::move(sensors), 1000, 300'000, module, *timer, time);
  }
};

// Silent until the module answers, then each sensor's reading as of the
// reply, the next ones a cycle apart; sensors on neighbouring registers are
// asked for in one request, a gap starts another.
TEST_F(ThermometerReaderTest, ReadsEverySensorOnItsOwnCycleInBlocksOfNeighbours) {
  module.registers = {{0, 251}, {1, 262}, {5, 0x41CC}, {6, 0x0000}, {7, 300}};
  const auto reader = readerOf({sensorAt(1), sensorAt(5, SensorWordKind::Float32Abcd), sensorAt(0), sensorAt(7)});
  for (const SensorReading& r : reader->readings()) EXPECT_EQ(r.fault, SensorFault::Silent);

  time.runUntil(1000 + module.latencyMs);
  using Request = std::pair<std::uint16_t, std::uint16_t>;
  EXPECT_EQ(module.requests, (std::vector<Request>{{0, 2}, {5, 3}}));
  const std::vector<double> celsius = {26.2, 25.5, 25.1, 30.0};
  for (std::size_t i = 0; i < celsius.size(); ++i) {
    EXPECT_EQ(reader->readings()[i].fault, SensorFault::None) << i;
    EXPECT_DOUBLE_EQ(reader->readings()[i].celsius, celsius[i]) << i;
    EXPECT_EQ(reader->readings()[i].atSteadyMs, 1000 + module.latencyMs);
  }
  module.registers[1] = 270;
  time.runUntil(2000 + module.latencyMs);
  EXPECT_EQ(module.requests.size(), 4u);
  EXPECT_DOUBLE_EQ(reader->readings()[0].celsius, 27.0);
}

// A block the module does not answer leaves its sensors Silent, whatever they
// read before, and the other block's sensors reading.
TEST_F(ThermometerReaderTest, AnUnansweredBlockSilencesOnlyItsOwnSensors) {
  module.registers = {{0, 251}, {10, 262}};
  const auto reader = readerOf({sensorAt(0), sensorAt(10)});
  time.runUntil(1000 + module.latencyMs);
  ASSERT_EQ(reader->readings()[0].fault, SensorFault::None);
  module.failing[0] = true;
  time.runUntil(2000 + module.latencyMs);
  EXPECT_EQ(reader->readings()[0].fault, SensorFault::Silent);
  EXPECT_EQ(reader->readings()[0].celsius, 0);
  EXPECT_EQ(reader->readings()[1].fault, SensorFault::None);
}

// A module slower than the cycle: a tick while replies are out sends nothing,
// so requests never pile up, and the cycle goes on once they are in.
TEST_F(ThermometerReaderTest, ATickWhileRepliesAreOutSendsNothing) {
  module.registers = {{0, 251}};
  module.latencyMs = 2500;
  const auto reader = readerOf({sensorAt(0)});
  time.runUntil(3400);  // ticks at 1000, 2000 and 3000; the reply at 3500
  EXPECT_EQ(module.requests.size(), 1u);
  time.runUntil(4000);  // the first tick after the reply
  EXPECT_EQ(module.requests.size(), 2u);
  EXPECT_EQ(reader->readings()[0].fault, SensorFault::None);
}

// A reply that comes after the reader has gone touches nothing.
TEST_F(ThermometerReaderTest, AReplyAfterTheReaderWentIsDropped) {
  module.registers = {{0, 251}};
  auto reader = readerOf({sensorAt(0)});
  time.runUntil(1010);
  ASSERT_EQ(module.requests.size(), 1u);
  reader.reset();
  time.runFor(5000);
  EXPECT_EQ(module.requests.size(), 1u);
}

}  // namespace
}  // namespace kelvora::test
