#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The places of the graph window and the 通信ログ window, kept from one run to
// the next each in a file of its own in the program folder (dsetSystem.ini keeps
// only its own values).
inline constexpr const char* kGraphPlaceName = "kelvora-graph.txt";
inline constexpr const char* kTrafficLogPlaceName = "kelvora-traffic-log.txt";

// Where a window was on the desktop: its frame's top left and its size, in pixels.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// The file's text: one line "x=720\ty=0\twidth=960\theight=680", UTF-8, LF.
std::string windowPlaceText(const WindowPlace& place);
// The place of such a text; nothing for a damaged one or a size below one
// pixel or beyond 100000.
std::optional<WindowPlace> parseWindowPlace(std::string_view text);

// The place in the file; nothing for a missing, unreadable or damaged file,
// which only means the window opens where it would the first time.
std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file);
// Replaces the file as one step (writeFileAtomically); true on success.
bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace kelvora
