#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace kelvora {

// The three entries of one logged block, top to bottom: header, line, blank.
inline constexpr std::string_view kTrafficHeader =
    "Time\t\tcmd\t00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25";
inline constexpr std::string_view kTrafficBlank = "\r\n";

// Codes of subCOM_Log.
inline constexpr std::int16_t kTrafficSent = 2;
inline constexpr std::int16_t kTrafficReceived = 3;

// Every byte as two uppercase hex digits and a space: "AA 02 91 ... 3D ".
std::string trafficByteText(std::span<const std::uint8_t> bytes);

// "hh:mm:ss.mmm", TAB, "Send" (code 2) or "Rsv" (code 3), TAB, the byte text. The
// time of day is local; the milliseconds come from the UTC clock read just before.
std::string trafficLine(const TimeRecord& localTime, int utcMillisecond, std::int16_t code,
                        std::span<const std::uint8_t> bytes);

}  // namespace kelvora
