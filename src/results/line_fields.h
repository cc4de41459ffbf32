#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

// The pieces of a CSV data line that the sample file and the internal-resistance
// file share: the comma-separated columns and the date, clock and elapsed texts.

// Splits line at its commas into columns; returns how many columns the line has,
// which may be more than N (only the first N are kept).
template <std::size_t N>
std::size_t splitColumns(std::string_view line, std::array<std::string_view, N>& columns) {
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    if (count < N) columns[count] = line.substr(start, comma - start);
    ++count;
    if (comma == std::string_view::npos) return count;
    start = comma + 1;
  }
}

// Three numbers of firstWidth, two and two digits joined by sep: "2024/05/01",
// "10:00:05". Checks the digits only, not the calendar.
bool splitFixed(std::string_view text, char sep, std::size_t firstWidth, int (&parts)[3]);

// The seconds of the test clock's "h:mm:ss" (up to nine hour digits), or of the
// "0" of a start line.
std::optional<std::int64_t> elapsedSeconds(std::string_view text);

}  // namespace kelvora
