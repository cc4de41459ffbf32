#include "results/curve_envelope.h"

#include <algorithm>
#include <cmath>

namespace kelvora {
namespace {

SpanOfValues spanOf(double value, double at) { return {value, value, value, value, at, at}; }

void take(SpanOfValues& span, double value, double at) {
  span.last = value;
  if (value < span.min) {
    span.min = value;
    span.minAt = at;
  }
  if (value > span.max) {
    span.max = value;
    span.maxAt = at;
  }
}

// The later span b joins a; on a tie the earlier extreme stays.
void join(SpanOfValues& a, const SpanOfValues& b) {
  a.last = b.last;
  if (b.min < a.min) {
    a.min = b.min;
    a.minAt = b.minAt;
  }
  if (b.max > a.max) {
    a.max = b.max;
    a.maxAt = b.maxAt;
  }
}

// The later bucket b joins a.
void joinBucket(CurveBucket& a, const CurveBucket& b) {
  a.lastAt = b.lastAt;
  join(a.volts, b.volts);
  if (!a.hasAmps) {
    a.amps = b.amps;
    a.ampsFirstAt = b.ampsFirstAt;
    a.hasAmps = b.hasAmps;
  } else if (b.hasAmps) {
    join(a.amps, b.amps);
  }
  a.samples += b.samples;
}

// Where a bucket's line of the quantity starts and its values there; nothing
// for the current of a bucket without one.
void appendLine(const CurveBucket& bucket, CurveEnvelope::Quantity quantity, std::vector<LinePoint>& out) {
  const bool amps = quantity == CurveEnvelope::Quantity::Amps;
  if (amps && !bucket.hasAmps) return;
  const SpanOfValues& span = amps ? bucket.amps : bucket.volts;
  const auto push = [&out](double at, double value) {
    if (out.empty() || out.back().seconds != at || out.back().value != value) out.push_back({at, value});
  };
  push(amps ? bucket.ampsFirstAt : bucket.firstAt, span.first);
  if (span.minAt <= span.maxAt) {
    push(span.minAt, span.min);
    push(span.maxAt, span.max);
  } else {
    push(span.maxAt, span.max);
    push(span.minAt, span.min);
  }
  push(bucket.lastAt, span.last);
}

}  // namespace

CurveEnvelope::CurveEnvelope(std::size_t bucketCount)
    : capacity_(std::max<std::size_t>(2, bucketCount + bucketCount % 2)) {}

void CurveEnvelope::add(const CurvePoint& point) {
  if (buckets_.empty() || buckets_.back().samples == perBucket_) {
    // All the memory at once, on the first sample: an envelope never grows.
    if (buckets_.capacity() < capacity_) buckets_.reserve(capacity_);
    if (buckets_.size() == capacity_) mergePairs();
    if (buckets_.empty() || buckets_.back().samples == perBucket_) {
      buckets_.push_back({point.seconds, point.seconds, spanOf(point.volts, point.seconds),
                          spanOf(point.amps, point.seconds), point.seconds, point.hasAmps, 1});
      ++samples_;
      return;
    }
  }
  CurveBucket& bucket = buckets_.back();
  bucket.lastAt = point.seconds;
  take(bucket.volts, point.volts, point.seconds);
  if (point.hasAmps && bucket.hasAmps) {
    take(bucket.amps, point.amps, point.seconds);
  } else if (point.hasAmps) {
    bucket.amps = spanOf(point.amps, point.seconds);
    bucket.ampsFirstAt = point.seconds;
    bucket.hasAmps = true;
  }
  ++bucket.samples;
  ++samples_;
}

void CurveEnvelope::mergePairs() {
  std::size_t out = 0;
  for (std::size_t in = 0; in + 1 < buckets_.size(); in += 2) {
    CurveBucket merged = buckets_[in];
    joinBucket(merged, buckets_[in + 1]);
    buckets_[out++] = merged;
  }
  buckets_.resize(out);
  perBucket_ *= 2;
}

void CurveEnvelope::clear() {
  buckets_.clear();
  perBucket_ = 1;
  samples_ = 0;
}

std::vector<LinePoint> CurveEnvelope::line(Quantity quantity) const {
  std::vector<LinePoint> line;
  line.reserve(buckets_.size() * 4);
  for (const CurveBucket& b : buckets_) appendLine(b, quantity, line);
  return line;
}

std::vector<LinePoint> CurveEnvelope::lineInColumns(Quantity quantity, double from, double to, int columns) const {
  std::vector<LinePoint> line;
  if (buckets_.empty()) return line;
  if (!(to > from) || columns < 1) return this->line(quantity);
  const double perColumn = (to - from) / columns;
  const auto columnOf = [&](double at) { return static_cast<long long>(std::floor((at - from) / perColumn)); };
  line.reserve(std::min<std::size_t>(buckets_.size(), static_cast<std::size_t>(columns) + 1) * 4);
  CurveBucket joined;
  long long column = 0;
  bool open = false;
  for (const CurveBucket& b : buckets_) {
    // A bucket wider than a column draws its own points, which are exact there;
    // a narrower one joins the column it starts in, less than a pixel off.
    const bool wide = b.lastAt - b.firstAt > perColumn;
    const long long first = columnOf(b.firstAt);
    if (open && (wide || first != column)) {
      appendLine(joined, quantity, line);
      open = false;
    }
    if (wide) {
      appendLine(b, quantity, line);
    } else if (!open) {
      joined = b;
      column = first;
      open = true;
    } else {
      joinBucket(joined, b);
    }
  }
  if (open) appendLine(joined, quantity, line);
  return line;
}

}  // namespace kelvora
