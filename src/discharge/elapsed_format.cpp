#include "discharge/elapsed_format.h"

#include "core/time_text.h"

namespace kelvora {

std::string fncElapsed_Format(std::int32_t seconds) { return durationText(seconds); }

}  // namespace kelvora
