#pragma once
#include <cstdint>
#include <filesystem>

#include "core/state.h"

namespace kelvora::soak {

// The UTC epoch second of the channel's last sample let through the gate, which
// keeps only its second of the day; nowEpochSec is the time now.
std::int64_t lastSampleEpochSecond(const State& state, Channel channel, std::int64_t nowEpochSec);

// The data lines of a CSV sample file and how many different date and time
// stamps they carry.
struct DataLines {
  std::int64_t lines = 0;
  std::int64_t distinctStamps = 0;
};
DataLines countDataLines(const std::filesystem::path& csv);

}  // namespace kelvora::soak
