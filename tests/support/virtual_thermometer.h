#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/thermometer_link.h"
#include "support/virtual_time.h"

namespace kelvora::test {

// A thermometer module in virtual time: each request is answered latencyMs
// later from the registers it holds (0 where it holds none), or not at all
// (nothing) for a request whose first register it is told to fail.
class VirtualThermometer : public ThermometerLink {
 public:
  explicit VirtualThermometer(VirtualTime& time) : time_(time) {}

  void readInputRegisters(std::uint16_t first, std::uint16_t count, Reply reply) override {
    requests.emplace_back(first, count);
    std::optional<Words> words;
    if (!failing.contains(first)) {
      words.emplace();
      for (int r = first; r < first + count; ++r) words->push_back(registers[static_cast<std::uint16_t>(r)]);
    }
    time_.after(latencyMs, [reply = std::move(reply), words = std::move(words)] { reply(words); });
  }

  std::map<std::uint16_t, std::uint16_t> registers;
  std::map<std::uint16_t, bool> failing;  // by a request's first register
  std::int64_t latencyMs = 50;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> requests;  // first, count

 private:
  VirtualTime& time_;
};

}  // namespace kelvora::test
