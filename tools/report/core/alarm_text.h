#pragma once
#include <string_view>

namespace kelvora::report {

// The text a channel panel shows for an alarm code of the sample files: "None",
// "COM Err 1" to "COM Err 3", "OverHeat", "OverVolt", "OverPower", "WrongVolt",
// and "-" for a code the panel does not know.
std::string_view alarmText(int code);

}  // namespace kelvora::report
