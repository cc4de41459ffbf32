#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Whether and where the program serves its read-only status page, kept in a
// file of its own in the program folder. Without the file nothing listens.
inline constexpr const char* kStatusPageSettingsName = "kelvora-status-page.txt";

struct StatusPageSettings {
  bool on = false;
  std::uint16_t port = 8765;
  std::string address = "127.0.0.1";
  std::string token;  // empty: none asked for; never shown or logged
  bool operator==(const StatusPageSettings&) const = default;
};

struct StatusPageSettingsReading {
  StatusPageSettings settings;
  std::string problem;  // not empty for a damaged file, whose page stays off
};

// A kelvora-status-page.txt text: the line "Kelvora status page 1", then
// key=value lines (page= on or off, port= 1 to 65535, address= the address to
// listen on, token= the token every request must carry; empty lines and lines
// that start with '#' are skipped; LF or CR LF). A key left out keeps its
// default; an unknown key, a value that does not read or another first line
// damages the file, and the problem names the key, never a value.
StatusPageSettingsReading parseStatusPageSettings(std::string_view text);
// The settings of the program folder: the page off without the file.
StatusPageSettingsReading readStatusPageSettings(const std::filesystem::path& folder);

// The shortest token taken.
inline constexpr std::size_t kStatusTokenMinLength = 16;

// Whether a numeric address is one of this machine's loopback addresses only:
// 127.0.0.0/8 or ::1. Anything else, a name or the any-address among them,
// counts as reaching the network.
bool isLoopbackAddress(std::string_view address);

// Why the page may not be served with these settings: an address beyond the
// loopback without a token, or a token shorter than kStatusTokenMinLength.
// Nothing when it may.
std::optional<std::string> statusPageRefusal(const StatusPageSettings& settings);

}  // namespace kelvora
