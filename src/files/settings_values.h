#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/flag.h"
#include "core/state.h"

namespace kelvora {

// The values of dsetSystem.ini, each a field of the state.
using SettingsValue = std::variant<std::int16_t*, std::int32_t*, double*, Flag*>;

inline constexpr std::size_t kSettingsValueCount = 44;

// The 44 values in file order; the position of a value is its only key.
std::vector<SettingsValue> settingsValues(State& state);

// The text form of a value: integers in plain decimal, doubles with at most 15
// significant digits, flags as "#TRUE#" and "#FALSE#". A flag holding anything
// else is written as its number, so that it reads back as it was.
std::string settingsValueText(const SettingsValue& value);

// Stores the value a text gives into its field. Every field takes a number or
// a flag text ("#TRUE#" is -1, "#FALSE#" 0); a fraction given for a whole
// number is rounded half to even. Fails, leaving the field as it was, on any
// other text and on a number too large for the field.
bool readSettingsValue(std::string_view text, const SettingsValue& into);

}  // namespace kelvora
