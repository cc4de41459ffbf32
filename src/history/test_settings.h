#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The settings a test ran with, as its sample file's first data line names
// them: the mode the load reported, its setpoint and the end voltage, each as
// the line writes it ("CC", "2.000", "10.500"). All empty where they are not
// known: a row kept before the history held them.
struct TestSettings {
  std::string mode;
  std::string setpoint;
  std::string endVolts;

  bool known() const { return !mode.empty() || !setpoint.empty() || !endVolts.empty(); }
  bool operator==(const TestSettings&) const = default;
};

// The settings of a data line (without its line end); nothing for a line that
// holds too few columns.
std::optional<TestSettings> settingsOfLine(std::string_view dataLine);

// Whether two tests ran as the same kind of test: the same mode, setpoint and
// end voltage, or the settings of either not known.
bool sameSettings(const TestSettings& a, const TestSettings& b);

// "CC 2.000 A, 終止 10.500 V": the settings as the windows and the report show them.
std::string settingsText(const TestSettings& settings);

}  // namespace kelvora
