#pragma once
#include <functional>

namespace kelvora::report {

// Runs draw with a QApplication: the one that exists, or one made for the call,
// on the offscreen platform unless a display is set, so the report draws on a
// machine without a display.
bool withApplication(const std::function<bool()>& draw);

}  // namespace kelvora::report
