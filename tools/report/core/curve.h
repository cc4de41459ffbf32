#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvora::report {

struct CurvePoint {
  double seconds;  // real time since the first line
  double volts;
  double amps;
};

// Keeps an evenly thinned copy of a series of any length in bounded memory: every
// stride-th point is kept, and whenever the limit is reached every other kept
// point is dropped and the stride doubles. The first and the last point are always
// in the result. A plot is some hundred pixels wide, so a few thousand points show
// a curve as well as a million.
class CurveBuffer {
 public:
  explicit CurveBuffer(std::size_t limit = 4096);

  void add(const CurvePoint& point);
  // The kept points in order, the last one added included.
  std::vector<CurvePoint> points() const;

 private:
  std::size_t limit_;
  std::vector<CurvePoint> kept_;
  CurvePoint last_{};
  std::uint64_t count_ = 0;
  std::uint64_t stride_ = 1;
};

}  // namespace kelvora::report
