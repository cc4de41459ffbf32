#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// SHA-256 over bytes given in pieces; the hash names a sample file in the
// history, so the same file is known again wherever it was copied to.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The hash as 64 lower-case hex digits; the object is spent afterwards.
  std::string finishHex();

 private:
  void block(const std::uint8_t* data);

  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

std::string sha256Hex(std::string_view bytes);

}  // namespace kelvora
