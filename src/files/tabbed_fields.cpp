#include "files/tabbed_fields.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/numbers.h"
#include "files/sample_file_name.h"
#include "files/test_files.h"

namespace kelvora {

std::optional<std::map<std::string_view, std::string_view>> tabbedFields(std::string_view line) {
  std::map<std::string_view, std::string_view> fields;
  while (!line.empty()) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    const std::size_t eq = field.find('=');
    if (eq == std::string_view::npos || !fields.emplace(field.substr(0, eq), field.substr(eq + 1)).second)
      return std::nullopt;
  }
  return fields;
}

std::optional<Channel> channelField(std::string_view line) {
  constexpr std::string_view kKey = "channel=";
  std::optional<Channel> channel;
  int named = 0;
  while (!line.empty()) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    if (!field.starts_with(kKey)) continue;
    ++named;
    if (const auto number = wholeIn(field.substr(kKey.size()), 1, kChannelCount))
      channel = Channel{static_cast<int>(*number - 1)};
  }
  if (named != 1) return std::nullopt;
  return channel;
}

std::optional<std::int64_t> wholeIn(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, value);
  if (text.empty() || res.ec != std::errc{} || res.ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> decimalField(std::string_view text) {
  double value = 0;
  if (!parseDecimal(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool isSampleFileName(std::string_view name) {
  return name.size() > kSampleExtension.size() && name.ends_with(kSampleExtension) &&
         isPlainFileName(name.substr(0, name.size() - kSampleExtension.size()));
}

}  // namespace kelvora
