#include "results/figure_text.h"

#include "core/numbers.h"

namespace kelvora {

std::string figureText(double value) { return formatSignificant(value, 4, 3); }

}  // namespace kelvora
