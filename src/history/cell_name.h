#pragma once
#include <string>
#include <string_view>

namespace kelvora {

// The cell a sample file is of: its name without the folder, the extension and
// the _NNN counter the program adds when the name was taken ("cell7_002.csv"
// is cell7). A name that only looks like a counter ("_12", "_1234") is kept.
std::string cellNameOf(std::string_view fileName);

}  // namespace kelvora
