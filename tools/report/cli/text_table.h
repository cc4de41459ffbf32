#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::report {

// A table whose columns line up in a terminal, each line indented by `indent`
// spaces and a space; `right` columns are aligned to their right edge.
void writeTable(std::ostream& out, const std::vector<std::string>& header, const std::vector<bool>& right,
                const std::vector<std::vector<std::string>>& rows, std::size_t indent = 1);

// The columns a text takes in a terminal: two for a wide character.
std::size_t displayWidth(std::string_view utf8);

}  // namespace kelvora::report
