#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvora {

struct CurvePoint {
  double seconds;  // real time since the first line
  double volts;
  double amps;
  // False before the load first drew current: the point adds to the voltage
  // line only, so the current line starts where the load came on.
  bool hasAmps = true;
};

// A point of one drawn line: time and the value of one quantity.
struct LinePoint {
  double seconds;
  double value;
};

// What a run of neighbouring samples did in one quantity.
struct SpanOfValues {
  double first = 0;
  double last = 0;
  double min = 0;
  double max = 0;
  double minAt = 0;  // time of the first sample holding the minimum
  double maxAt = 0;
};

struct CurveBucket {
  double firstAt = 0;  // time of the bucket's first and last sample
  double lastAt = 0;
  SpanOfValues volts;
  SpanOfValues amps;       // of the samples with a current only
  double ampsFirstAt = 0;  // time of the first of them
  bool hasAmps = false;    // whether the bucket holds one
  std::uint64_t samples = 0;
};

// The voltage and current curve of a run of any length in bounded memory: a
// fixed number of buckets of neighbouring samples, each holding its first and
// last time and the first, last, lowest and highest value of both quantities.
// When all buckets are full, neighbours merge pairwise and each bucket takes
// twice as many samples from then on, so adding a sample costs O(1) amortised.
// A line through each bucket's first value, its two extremes in their order and
// its last value covers the same pixels as a line through every sample wherever
// a bucket is no wider than a pixel; with 4096 buckets that holds for any chart
// up to 2048 pixels wide, whatever the test's length.
class CurveEnvelope {
 public:
  static constexpr std::size_t kDefaultBuckets = 4096;

  CurveEnvelope() : CurveEnvelope(kDefaultBuckets) {}
  // bucketCount is rounded up to an even number of at least two.
  explicit CurveEnvelope(std::size_t bucketCount);

  void add(const CurvePoint& point);
  void clear();

  const std::vector<CurveBucket>& buckets() const { return buckets_; }
  std::uint64_t samples() const { return samples_; }
  bool empty() const { return samples_ == 0; }
  // The first and last time added; both 0 when empty.
  double firstAt() const { return buckets_.empty() ? 0 : buckets_.front().firstAt; }
  double lastAt() const { return buckets_.empty() ? 0 : buckets_.back().lastAt; }

  enum class Quantity { Volts, Amps };
  // The line of one quantity in time order, through every bucket; the current's
  // through the buckets with a current, from its first sample on.
  std::vector<LinePoint> line(Quantity quantity) const;
  // The same line for a chart `columns` pixels wide showing from..to seconds:
  // buckets that share a pixel column are joined into one, so a line has at most
  // four points a column, however many buckets there are.
  std::vector<LinePoint> lineInColumns(Quantity quantity, double from, double to, int columns) const;

  // The memory the buckets take: none before the first sample, then fixed by
  // the bucket count.
  std::size_t bytes() const { return buckets_.capacity() * sizeof(CurveBucket); }

 private:
  void mergePairs();

  std::size_t capacity_;
  std::uint64_t perBucket_ = 1;  // samples a bucket takes before the next one starts
  std::uint64_t samples_ = 0;
  std::vector<CurveBucket> buckets_;
};

}  // namespace kelvora
