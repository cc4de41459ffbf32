#pragma once
#include <cstdint>

namespace kelvora {

// A flag stores -1 for true and 0 for false, as the settings file keeps it. It
// has no truth of its own: it is asked with isTrue or isFalse, or compared with
// kTrue or kFalse, and a flag storing any other number (1, say, from an edited
// settings file) is neither true nor false and keeps that number.
class Flag {
 public:
  constexpr Flag() = default;
  constexpr explicit Flag(std::int16_t stored) : stored_(stored) {}

  // The number as the settings file writes it when it is neither -1 nor 0.
  constexpr std::int16_t stored() const { return stored_; }

  friend constexpr bool operator==(Flag, Flag) = default;

  // Writes the stored number, as a failed expectation shows the flag.
  template <typename Stream>
  friend Stream& operator<<(Stream& out, Flag f) {
    return out << f.stored_;
  }

 private:
  std::int16_t stored_ = 0;
};

inline constexpr Flag kTrue{-1};
inline constexpr Flag kFalse{0};

inline constexpr Flag toFlag(bool b) { return b ? kTrue : kFalse; }
inline constexpr bool isTrue(Flag f) { return f == kTrue; }
inline constexpr bool isFalse(Flag f) { return f == kFalse; }

}  // namespace kelvora
