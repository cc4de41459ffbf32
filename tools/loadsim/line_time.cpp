#include "loadsim/line_time.h"

#include <algorithm>

namespace kelvora::loadsim {

std::int64_t LineTime::bytesUs(std::size_t count) const {
  if (baud_ <= 0) return 0;
  return static_cast<std::int64_t>(count) * 10 * 1000000 / baud_;
}

std::int64_t LineTime::received(std::int64_t nowUs, std::size_t count) {
  receiveFreeUs_ = std::max(nowUs, receiveFreeUs_) + bytesUs(count);
  return receiveFreeUs_;
}

}  // namespace kelvora::loadsim
