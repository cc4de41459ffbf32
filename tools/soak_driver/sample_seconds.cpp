#include "sample_seconds.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace kelvora::soak {
namespace {
constexpr std::int64_t kDaySeconds = 86400;
}

std::int64_t lastSampleEpochSecond(const State& state, Channel channel, std::int64_t nowEpochSec) {
  const std::int64_t saved = state.Run[channel].LastSaveSec;
  const std::int64_t since = ((nowEpochSec % kDaySeconds - saved) % kDaySeconds + kDaySeconds) % kDaySeconds;
  return nowEpochSec - since;
}

DataLines countDataLines(const std::filesystem::path& csv) {
  std::ifstream in(csv, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DataLines out;
  std::set<std::string> stamps;
  bool header = true;
  for (std::size_t from = 0, at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    if (std::exchange(header, false)) continue;
    const std::string line = text.substr(from, at - from);
    const std::size_t secondComma = line.find(',', line.find(',') + 1);
    stamps.insert(line.substr(0, secondComma));
    ++out.lines;
  }
  out.distinctStamps = static_cast<std::int64_t>(stamps.size());
  return out;
}

}  // namespace kelvora::soak
