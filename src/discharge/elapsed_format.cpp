#include "discharge/elapsed_format.h"

#include "core/numbers.h"

namespace kelvora {

std::string fncElapsed_Format(std::int32_t seconds) {
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  const std::int64_t secs = seconds % 3600 % 60;
  return formatNumber(hours, Pattern::Whole) + ":" + formatNumber(minutes, Pattern::Digits2) + ":" +
         formatNumber(secs, Pattern::Digits2);
}

}  // namespace kelvora
