#include "core/thermometer_reader.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace kelvora {

ThermometerReader::ThermometerReader(std::vector<ThermometerSensor> sensors, std::int32_t cycleMs,
                                     std::int64_t frozenAfterMs, ThermometerLink& link, Timer& timer,
                                     const Clock& clock)
    : sensors_(std::move(sensors)), readings_(sensors_.size()), link_(link), timer_(timer), clock_(clock) {
  for (const ThermometerSensor& s : sensors_) decodings_.emplace_back(s, frozenAfterMs);
  std::vector<std::size_t> order(sensors_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return sensors_[a].reg < sensors_[b].reg; });
  for (std::size_t i : order) {
    const ThermometerSensor& s = sensors_[i];
    const int count = registerCount(s.kind);
    // Only registers with no gap between them: a module may refuse to read
    // registers it has no sensor on.
    if (!blocks_.empty() && blocks_.back().first + blocks_.back().count == s.reg &&
        blocks_.back().count + count <= kMaxRegistersPerRead) {
      blocks_.back().count = static_cast<std::uint16_t>(blocks_.back().count + count);
    } else {
      blocks_.push_back({s.reg, static_cast<std::uint16_t>(count), {}});
    }
    blocks_.back().sensors.push_back(i);
  }
  timer_.setHandler([this] { readAll(); });
  timer_.setInterval(cycleMs);
  timer_.setEnabled(true);
}

ThermometerReader::~ThermometerReader() {
  *alive_ = false;
  timer_.setEnabled(false);
  timer_.setHandler({});
}

void ThermometerReader::readAll() {
  if (outstanding_ > 0) return;
  outstanding_ = static_cast<int>(blocks_.size());
  for (const Block& block : blocks_) {
    link_.readInputRegisters(block.first, block.count,
                             [this, alive = alive_, &block](std::optional<ThermometerLink::Words> words) {
                               if (!*alive) return;
                               --outstanding_;
                               take(block, words);
                             });
  }
}

void ThermometerReader::take(const Block& block, const std::optional<ThermometerLink::Words>& words) {
  const std::int64_t now = clock_.steadyMs();
  const bool whole = words && words->size() == block.count;
  for (std::size_t i : block.sensors) {
    std::optional<std::span<const std::uint16_t>> own;
    if (whole)
      own = std::span<const std::uint16_t>(*words).subspan(sensors_[i].reg - block.first,
                                                           static_cast<std::size_t>(registerCount(sensors_[i].kind)));
    readings_[i] = decodings_[i].take(own, now);
  }
}

}  // namespace kelvora
