#pragma once
#include <string_view>

namespace kelvora {

// The status page: a table of the four channels and each channel's voltage
// curve, filled by its own small script from status.json (fetched once a
// second with the page's own query, so a token given to the page goes along).
// Nothing from elsewhere, no form, no control: the page only reads.
std::string_view statusPageHtml();

// The colours the page draws with, also looked for in its screenshots.
inline constexpr const char* kPageVoltsColour = "#0050c8";
inline constexpr const char* kPageAmpsColour = "#e06000";
inline constexpr const char* kPageTestingColour = "#c8f0c8";

}  // namespace kelvora
