#include "core/sensor_decoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <vector>

#include "support/case_names.h"

namespace kelvora::test {
namespace {

constexpr std::int64_t kFrozenAfterMs = 300'000;

ThermometerSensor sensorOf(SensorWordKind kind, double scale, double offset = 0,
                           std::optional<double> burnOut = std::nullopt) {
  ThermometerSensor s;
  s.kind = kind;
  s.scale = scale;
  s.offset = offset;
  s.burnOutCode = burnOut;
  return s;
}
const ThermometerSensor kTenths = sensorOf(SensorWordKind::Int16, 0.1, 0, 32767);
const ThermometerSensor kAbcd = sensorOf(SensorWordKind::Float32Abcd, 1, 0, -999);
const ThermometerSensor kCdab = sensorOf(SensorWordKind::Float32Cdab, 1);

// One read: the words the module gave (nothing: no answer) at a time.
struct Read {
  std::optional<std::vector<std::uint16_t>> words;
  std::int64_t atMs;
};

struct DecodeCase {
  const char* name;
  ThermometerSensor sensor;
  std::vector<Read> reads;
  SensorFault fault;  // of the last read
  double celsius;     // of the last read
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class SensorDecodingTake : public ::testing::TestWithParam<DecodeCase> {};

// The last read's reading after the reads before it: a temperature, or the
// fault with no temperature at all.
TEST_P(SensorDecodingTake, GivesTheTemperatureOrTheFault) {
  const DecodeCase& c = GetParam();
  SensorDecoding decoding(c.sensor, kFrozenAfterMs);
  SensorReading reading;
  for (const Read& r : c.reads) {
    std::optional<std::span<const std::uint16_t>> words;
    if (r.words) words = std::span<const std::uint16_t>(*r.words);
    reading = decoding.take(words, r.atMs);
  }
  EXPECT_EQ(reading.fault, c.fault);
  EXPECT_DOUBLE_EQ(reading.celsius, c.celsius);
  EXPECT_EQ(reading.atSteadyMs, c.reads.back().atMs);
}

// 25.5 as a float is 0x41CC0000; -12.25 is 0xC1440000; 200.0 is 0x43480000;
// -999 is 0xC479C000.
INSTANTIATE_TEST_SUITE_P(
    Words, SensorDecodingTake,
    ::testing::Values(
        DecodeCase{"int16Tenths", kTenths, {{{{253}}, 0}}, SensorFault::None, 25.3},
        DecodeCase{"int16Negative", kTenths, {{{{0xFF9C}}, 0}}, SensorFault::None, -10.0},
        DecodeCase{"int16ScaleAndOffset",
                   sensorOf(SensorWordKind::Int16, 0.01, -1.5),
                   {{{{2650}}, 0}},
                   SensorFault::None,
                   25.0},
        DecodeCase{"float32Abcd", kAbcd, {{{{0x41CC, 0x0000}}, 0}}, SensorFault::None, 25.5},
        DecodeCase{"float32Cdab", kCdab, {{{{0x0000, 0xC144}}, 0}}, SensorFault::None, -12.25},
        DecodeCase{"float32CdabReadAsAbcdIsAnother",
                   kAbcd,
                   {{{{0x0000, 0xC144}}, 0}},
                   SensorFault::None,
                   0.0 + std::bit_cast<float>(std::uint32_t{0x0000C144})},
        DecodeCase{"lowestEdge", kTenths, {{{{0xFE70}}, 0}}, SensorFault::None, -40.0},
        DecodeCase{"highestEdge", kTenths, {{{{1500}}, 0}}, SensorFault::None, 150.0},
        DecodeCase{"justBelowTheSpan", kTenths, {{{{0xFE6F}}, 0}}, SensorFault::OutOfRange, 0},
        DecodeCase{"justAboveTheSpan", kTenths, {{{{1501}}, 0}}, SensorFault::OutOfRange, 0},
        DecodeCase{"float32AboveTheSpan", kAbcd, {{{{0x4348, 0x0000}}, 0}}, SensorFault::OutOfRange, 0},
        DecodeCase{"float32NotANumber", kAbcd, {{{{0x7FC0, 0x0000}}, 0}}, SensorFault::OutOfRange, 0},
        DecodeCase{"int16BurnOutCode", kTenths, {{{{0x7FFF}}, 0}}, SensorFault::BurnOut, 0},
        DecodeCase{"float32BurnOutCode", kAbcd, {{{{0xC479, 0xC000}}, 0}}, SensorFault::BurnOut, 0},
        DecodeCase{"burnOutInsideTheSpanIsStillBurnOut",
                   sensorOf(SensorWordKind::Int16, 0.1, 0, 0),
                   {{{{0}}, 0}},
                   SensorFault::BurnOut,
                   0},
        DecodeCase{"noAnswerIsSilentNotCool", kTenths, {{{{253}}, 0}, {std::nullopt, 1000}}, SensorFault::Silent, 0},
        DecodeCase{"tooFewWords", kAbcd, {{{{0x41CC}}, 0}}, SensorFault::Silent, 0},
        DecodeCase{"unchangedForTheFrozenTimeStillReads",
                   kTenths,
                   {{{{253}}, 0}, {{{253}}, kFrozenAfterMs}},
                   SensorFault::None,
                   25.3},
        DecodeCase{"unchangedForLongerIsFrozen",
                   kTenths,
                   {{{{253}}, 0}, {{{253}}, kFrozenAfterMs + 1}},
                   SensorFault::Frozen,
                   0},
        DecodeCase{"aChangeStartsTheFrozenTimeAgain",
                   kTenths,
                   {{{{253}}, 0}, {{{254}}, 1000}, {{{254}}, kFrozenAfterMs + 1000}},
                   SensorFault::None,
                   25.4},
        DecodeCase{"stuckAcrossASilentGapIsFrozen",
                   kTenths,
                   {{{{253}}, 0}, {std::nullopt, 1000}, {{{253}}, kFrozenAfterMs + 1}},
                   SensorFault::Frozen,
                   0},
        DecodeCase{
            "float32LowWordChangeIsAChange",
            kAbcd,
            {{{{0x41CC, 0x0000}}, 0}, {{{0x41CC, 0x0001}}, kFrozenAfterMs}, {{{0x41CC, 0x0001}}, kFrozenAfterMs + 1}},
            SensorFault::None,
            0.0 + std::bit_cast<float>(std::uint32_t{0x41CC0001})}),
    RowName());

}  // namespace
}  // namespace kelvora::test
