#include "files/window_place.h"

#include <charconv>
#include <system_error>

#include "core/numbers.h"
#include "files/atomic_file.h"

namespace kelvora {
namespace {

constexpr std::size_t kMaxBytes = 256;
constexpr int kLargest = 100000;

// The value of "key=number" at the start of text, which moves past it and the
// separator after it.
std::optional<int> field(std::string_view& text, std::string_view key, char separator) {
  if (!text.starts_with(key) || text.substr(key.size(), 1) != "=") return std::nullopt;
  text.remove_prefix(key.size() + 1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() || end == text.data() + text.size() || *end != separator)
    return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return value;
}

}  // namespace

std::string windowPlaceText(const WindowPlace& p) {
  const auto whole = [](int v) { return formatNumber(std::int64_t{v}, Pattern::Whole); };
  return "x=" + whole(p.x) + "\ty=" + whole(p.y) + "\twidth=" + whole(p.width) + "\theight=" + whole(p.height) + "\n";
}

std::optional<WindowPlace> parseWindowPlace(std::string_view text) {
  const auto x = field(text, "x", '\t');
  const auto y = x ? field(text, "y", '\t') : std::nullopt;
  const auto width = y ? field(text, "width", '\t') : std::nullopt;
  const auto height = width ? field(text, "height", '\n') : std::nullopt;
  if (!height || !text.empty()) return std::nullopt;
  if (*width < 1 || *width > kLargest || *height < 1 || *height > kLargest) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height};
}

std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file) {
  const std::optional<std::string> text = readSmallFile(file, kMaxBytes);
  return text ? parseWindowPlace(*text) : std::nullopt;
}

bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
  return writeFileAtomically(file, windowPlaceText(place));
}

}  // namespace kelvora
