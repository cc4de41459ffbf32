#pragma once
#include <cstdint>

namespace kelvora::soak {

// What this process holds now, read from /proc/self.
std::int64_t residentKiB();
std::int64_t openFileDescriptors();

}  // namespace kelvora::soak
