#pragma once
#include <cstdint>
#include <string>

namespace kelvora {

// Elapsed test time as "h:mm:ss"; the hours have no leading zero and no limit.
std::string fncElapsed_Format(std::int32_t seconds);

}  // namespace kelvora
