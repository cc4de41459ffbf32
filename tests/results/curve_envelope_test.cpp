#include "results/curve_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "support/case_names.h"

namespace kelvora {
namespace {

using Quantity = CurveEnvelope::Quantity;

// A discharge with a short spike every 997 samples, which thinning would lose.
CurvePoint sampleAt(std::uint64_t i) {
  const double t = static_cast<double>(i);
  const double spike = i % 997 == 500 ? 3.0 : 0.0;
  return {t, 12.6 - t * 1e-6 - spike, 2.0 + std::sin(t / 50) * 0.1 + spike};
}

TEST(CurveEnvelope, KeepsEverySampleWhileThereAreBucketsLeft) {
  CurveEnvelope envelope(8);
  for (std::uint64_t i = 0; i < 8; ++i) envelope.add(sampleAt(i));
  ASSERT_EQ(envelope.buckets().size(), 8u);
  const std::vector<LinePoint> line = envelope.line(Quantity::Volts);
  ASSERT_EQ(line.size(), 8u);
  for (std::uint64_t i = 0; i < 8; ++i) EXPECT_EQ(line[i].value, sampleAt(i).volts);
}

TEST(CurveEnvelope, EachBucketKeepsFirstLastMinAndMaxOfItsSamplesInBoundedMemory) {
  for (const std::uint64_t count : {4097ull, 1'000'000ull, 1'000'001ull}) {
    CurveEnvelope envelope(1024);
    for (std::uint64_t i = 0; i < count; ++i) envelope.add(sampleAt(i));
    const auto& buckets = envelope.buckets();
    ASSERT_GE(buckets.size(), 512u) << count;
    ASSERT_LE(buckets.size(), 1024u) << count;
    EXPECT_EQ(envelope.samples(), count);
    std::uint64_t next = 0;
    for (const CurveBucket& b : buckets) {
      // Recompute the bucket from the samples it stands for.
      double vMin = INFINITY, vMax = -INFINITY, aMin = INFINITY, aMax = -INFINITY;
      for (std::uint64_t i = next; i < next + b.samples; ++i) {
        vMin = std::min(vMin, sampleAt(i).volts);
        vMax = std::max(vMax, sampleAt(i).volts);
        aMin = std::min(aMin, sampleAt(i).amps);
        aMax = std::max(aMax, sampleAt(i).amps);
      }
      ASSERT_EQ(b.firstAt, static_cast<double>(next));
      ASSERT_EQ(b.lastAt, static_cast<double>(next + b.samples - 1));
      ASSERT_EQ(b.volts.first, sampleAt(next).volts);
      ASSERT_EQ(b.volts.last, sampleAt(next + b.samples - 1).volts);
      ASSERT_EQ(b.volts.min, vMin);
      ASSERT_EQ(b.volts.max, vMax);
      ASSERT_EQ(b.amps.min, aMin);
      ASSERT_EQ(b.amps.max, aMax);
      ASSERT_EQ(sampleAt(static_cast<std::uint64_t>(b.volts.minAt)).volts, vMin);
      next += b.samples;
    }
    EXPECT_EQ(next, count);
  }
}

TEST(CurveEnvelope, TakesUnderOneMegabytePerChannelWhateverTheLength) {
  CurveEnvelope envelope;
  for (std::uint64_t i = 0; i < 360'000; ++i) envelope.add(sampleAt(i));  // 100 h at one sample a second
  EXPECT_LT(envelope.bytes(), 1u << 20);
  EXPECT_EQ(envelope.lastAt(), 359'999);
}

TEST(CurveEnvelope, ALineInPixelColumnsHasAtMostFourPointsAColumnAndKeepsTheSpikes) {
  CurveEnvelope envelope;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) envelope.add(sampleAt(i));
  const std::vector<LinePoint> line = envelope.lineInColumns(Quantity::Volts, 0, 1'000'000, 500);
  EXPECT_LE(line.size(), 4u * 501);
  EXPECT_TRUE(std::is_sorted(line.begin(), line.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; }));
  const auto lowest = std::min_element(line.begin(), line.end(), [](auto& a, auto& b) { return a.value < b.value; });
  EXPECT_NEAR(lowest->value, 12.6 - 1.0 - 3.0, 0.01);  // a spike near the end is still there
  EXPECT_EQ(line.front().value, sampleAt(0).volts);
  EXPECT_EQ(line.back().value, sampleAt(999'999).volts);
}

struct LateCurrentCase {
  const char* name;
  std::size_t buckets;  // few: the buckets merge many times over
  bool inColumns;       // the line for a chart of 100 columns, else through every bucket
  friend std::ostream& operator<<(std::ostream& os, const LateCurrentCase& c) { return os << c.name; }
};

class LateCurrent : public ::testing::TestWithParam<LateCurrentCase> {};

// Points before the load came on add to the voltage line only: the current line
// starts at the first point with a current, however the buckets merge.
TEST_P(LateCurrent, TheCurrentLineStartsAtItsFirstPoint) {
  const LateCurrentCase& c = GetParam();
  CurveEnvelope envelope(c.buckets);
  for (int t = 0; t < 1000; ++t) envelope.add({static_cast<double>(t), 12.6 - t * 0.001, t < 37 ? 0.0 : 2.0, t >= 37});
  const auto lineOf = [&](Quantity q) {
    return c.inColumns ? envelope.lineInColumns(q, 0, 1000, 100) : envelope.line(q);
  };
  const std::vector<LinePoint> amps = lineOf(Quantity::Amps);
  ASSERT_FALSE(amps.empty());
  EXPECT_EQ(amps.front().seconds, 37);
  EXPECT_EQ(amps.back().seconds, 999);
  for (const LinePoint& p : amps) EXPECT_EQ(p.value, 2.0) << p.seconds;
  const std::vector<LinePoint> volts = lineOf(Quantity::Volts);
  ASSERT_FALSE(volts.empty());
  EXPECT_EQ(volts.front().seconds, 0);
  EXPECT_EQ(volts.front().value, 12.6);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateCurrent,
                         ::testing::Values(LateCurrentCase{"EveryBucket", 4096, false},
                                           LateCurrentCase{"MergedBuckets", 8, false},
                                           LateCurrentCase{"MergedBucketsInColumns", 8, true},
                                           LateCurrentCase{"InColumns", 4096, true}),
                         kelvora::test::RowName());

// A flat stretch has its lowest and highest value at its first sample: a tie
// between samples, buckets merging or buckets joined into a column keeps the
// earlier time, so a flat column draws two points, not three.
TEST(CurveEnvelope, EqualExtremesKeepTheEarlierTime) {
  CurveEnvelope merged(4);
  for (int t = 0; t < 37; ++t) merged.add({static_cast<double>(t), 12.0, 2.0});
  ASSERT_LT(merged.buckets().size(), 37u);
  for (const CurveBucket& b : merged.buckets()) {
    EXPECT_EQ(b.volts.minAt, b.firstAt);
    EXPECT_EQ(b.volts.maxAt, b.firstAt);
    EXPECT_EQ(b.amps.minAt, b.firstAt);
    EXPECT_EQ(b.amps.maxAt, b.firstAt);
  }
  CurveEnvelope everySample(64);
  for (int t = 0; t < 40; ++t) everySample.add({static_cast<double>(t), 12.0, 2.0});
  for (const Quantity q : {Quantity::Volts, Quantity::Amps}) {
    const std::vector<LinePoint> line = everySample.lineInColumns(q, 0, 40, 4);
    ASSERT_EQ(line.size(), 8u);
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i].seconds, i / 2 * 10 + i % 2 * 9) << i;
  }
}

TEST(CurveEnvelope, AnEnvelopeWithoutACurrentHasNoCurrentLine) {
  CurveEnvelope envelope(4);
  for (int t = 0; t < 20; ++t) envelope.add({static_cast<double>(t), 12.0, 0.0, false});
  EXPECT_TRUE(envelope.line(Quantity::Amps).empty());
  EXPECT_TRUE(envelope.lineInColumns(Quantity::Amps, 0, 20, 10).empty());
  EXPECT_FALSE(envelope.line(Quantity::Volts).empty());
}

TEST(CurveEnvelope, ClearStartsAfresh) {
  CurveEnvelope envelope(4);
  for (std::uint64_t i = 0; i < 100; ++i) envelope.add(sampleAt(i));
  envelope.clear();
  EXPECT_TRUE(envelope.empty());
  envelope.add({5, 1, 2});
  ASSERT_EQ(envelope.buckets().size(), 1u);
  EXPECT_EQ(envelope.buckets()[0].samples, 1u);
  EXPECT_EQ(envelope.firstAt(), 5);
}

}  // namespace
}  // namespace kelvora
