#pragma once
#include <string>
#include <string_view>

#include "loadsim/load.h"

namespace kelvora::loadsim {

// The settable properties of a load, by name: its battery, its state, its fault
// switches. Command-line load specs, the `set` command and `show` all use this
// one table; values are in engineering units (A, W, ohm, V, Ah, ms).

// Sets one key. False with a message when the key or the value is not valid.
bool setLoadKey(Load& load, std::string_view key, std::string_view value, std::string& error);
// Sets "key=value" pairs separated by commas.
bool setLoadKeys(Load& load, std::string_view pairs, std::string& error);
bool isLoadKey(std::string_view key);
// Every key of the load as "key=value", separated by spaces, then the measured
// "volt=" and "amp=" and "pulse1s=", the milliohm a pulse of 1 s reads now
// (expectedPulseMilliohm).
std::string describeLoad(const Load& load);
// One help line per key.
std::string loadKeyHelp();

}  // namespace kelvora::loadsim
