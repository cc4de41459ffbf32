#include "report/core/curve.h"

#include <algorithm>

namespace kelvora::report {

CurveBuffer::CurveBuffer(std::size_t limit) : limit_(std::max<std::size_t>(limit, 2)) { kept_.reserve(limit_); }

void CurveBuffer::add(const CurvePoint& point) {
  last_ = point;
  if (count_++ % stride_ != 0) return;
  if (kept_.size() == limit_) {
    // Keep the points at even positions: they are the multiples of the doubled stride.
    std::size_t out = 0;
    for (std::size_t in = 0; in < kept_.size(); in += 2) kept_[out++] = kept_[in];
    kept_.resize(out);
    stride_ *= 2;
    if ((count_ - 1) % stride_ != 0) return;
  }
  kept_.push_back(point);
}

std::vector<CurvePoint> CurveBuffer::points() const {
  std::vector<CurvePoint> result = kept_;
  if (count_ > 0 && (count_ - 1) % stride_ != 0) result.push_back(last_);
  return result;
}

}  // namespace kelvora::report
