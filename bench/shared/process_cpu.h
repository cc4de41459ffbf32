#pragma once
#include <cstdint>

namespace kelvora::bench {

// CPU time of this process (user and system) in microseconds.
std::int64_t processCpuUs();

}  // namespace kelvora::bench
