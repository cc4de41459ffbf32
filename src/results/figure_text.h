#pragma once
#include <string>

namespace kelvora {

// Capacity and energy as the report and the graph window print them: at least
// four significant digits and three decimals (0.09712, 2.039, 123.457), so a
// short test shows more than its first two digits.
std::string figureText(double value);

}  // namespace kelvora
