#pragma once
#include <cstddef>
#include <cstdint>

namespace kelvora::loadsim {

// Time that bytes take on a serial line of a given speed, 10 bits a byte (start,
// 8 data, stop). The pseudo-terminal hands bytes over at once; this puts back the
// time a real line would take. A speed of 0 means no line time at all.
class LineTime {
 public:
  explicit LineTime(std::int32_t baud) : baud_(baud) {}

  std::int64_t bytesUs(std::size_t count) const;
  // Bytes read at nowUs: the time their last byte would have arrived, after the
  // bytes that came before them.
  std::int64_t received(std::int64_t nowUs, std::size_t count);

 private:
  std::int32_t baud_;
  std::int64_t receiveFreeUs_ = 0;
};

}  // namespace kelvora::loadsim
