#pragma once
#include <string>
#include <string_view>

#include "core/channel.h"
#include "core/load_tables.h"

namespace kelvora {

// The checks the settings dialog runs on a box it leaves: each reads the box's
// text, brings the number into its range and gives the text to write back.

inline constexpr double kMaxAmpLimit = kModels[0].maxAmp;  // A, the same for both models
inline constexpr double kCrSetpointLimit = 500;            // ohm
inline constexpr double kEndVoltLimit = 360;               // V
inline constexpr double kSampleTimeLimit = 3600;           // s
inline constexpr double kComTimeLimit = 65535;             // ms
inline constexpr double kAddressLimit = 254;
inline constexpr double kComPortLimit = 16;

std::string maxAmpChecked(std::string_view text);                          // "#0.000", 0..30
std::string maxPowerChecked(std::string_view text, double modelMaxPower);  // "#0.0", 0..model
// The bound of a CC setpoint is the max-current box's text as it stands.
std::string ccSetpointChecked(std::string_view text, std::string_view maxAmpText);  // "#0.000"
std::string crSetpointChecked(std::string_view text);                               // "#0.00", 0..500
std::string endVoltChecked(std::string_view text);                                  // "#0.000", 0..360
std::string sampleTimeChecked(std::string_view text);                               // "0", 1..3600
std::string comTimeChecked(std::string_view text);                                  // "0", 1..65535
// Rounded to a whole number (halves to even) before the limiting.
std::string addressChecked(std::string_view text);  // plain, 0..254
std::string comPortChecked(std::string_view text);  // "#0", 1..16

// The address uniqueness rule for box `box`, run before addressChecked: while
// its text equals, as text, the text of another box, it is raised by one (and
// written as plain text), and a raise reaching 254 or more becomes "0". Returns
// box `box`'s new text, its full-width forms made plain (plainNumberForms).
std::string addressMadeUnique(const PerChannel<std::string>& texts, Channel box);

}  // namespace kelvora
