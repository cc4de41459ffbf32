#include "device/traffic_text.h"

#include "core/numbers.h"
#include "core/time_text.h"

namespace kelvora {

std::string trafficByteText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    text += formatHexByte(b);
    text += ' ';
  }
  return text;
}

std::string trafficLine(const TimeRecord& localTime, int utcMillisecond, std::int16_t code,
                        std::span<const std::uint8_t> bytes) {
  std::string line;
  line.reserve(24 + bytes.size() * 3);
  line += clockText(localTime);
  line += '.';
  line += formatNumber(std::int64_t{utcMillisecond}, Pattern::Digits3);
  line += code == kTrafficReceived ? "\tRsv\t" : "\tSend\t";
  line += trafficByteText(bytes);
  return line;
}

}  // namespace kelvora
