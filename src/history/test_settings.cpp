#include "history/test_settings.h"

#include <cstddef>
#include <cstring>

#include "core/load_tables.h"
#include "files/sample_format.h"

namespace kelvora {

namespace {

// The column `column` of a comma-separated line; nothing past its last column.
std::optional<std::string_view> field(std::string_view line, SampleColumn column) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(column); ++i) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    line.remove_prefix(comma + 1);
  }
  return line.substr(0, line.find(','));
}

// The setpoint's unit by the mode's name, as the load tables give it; none for a mode they do not know.
std::string_view unitOf(std::string_view mode) {
  for (const ModeInfo& m : kModes)
    if (mode == m.name && std::strcmp(m.unit, "-") != 0) return m.unit;
  return {};
}

}  // namespace

std::optional<TestSettings> settingsOfLine(std::string_view line) {
  const auto mode = field(line, SampleColumn::Mode);
  const auto setpoint = field(line, SampleColumn::Setpoint);
  const auto endVolts = field(line, SampleColumn::EndVolts);
  if (!mode || !setpoint || !endVolts) return std::nullopt;
  return TestSettings{std::string(*mode), std::string(*setpoint), std::string(*endVolts)};
}

bool sameSettings(const TestSettings& a, const TestSettings& b) { return !a.known() || !b.known() || a == b; }

std::string settingsText(const TestSettings& s) {
  std::string text = s.mode;
  if (!s.setpoint.empty()) {
    const std::string_view unit = unitOf(s.mode);
    text += " " + s.setpoint + (unit.empty() ? "" : " " + std::string(unit));
  }
  return text + ", 終止 " + s.endVolts + " V";
}

}  // namespace kelvora
