#pragma once
#include <cstdint>

namespace kelvora {

// Flags hold -1 for true and 0 for false and are compared with both explicitly:
// a flag holding any other value (1, say) is neither true nor false.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

inline constexpr Flag toFlag(bool b) { return b ? kTrue : kFalse; }
inline constexpr bool isTrue(Flag f) { return f == kTrue; }
inline constexpr bool isFalse(Flag f) { return f == kFalse; }

}  // namespace kelvora
