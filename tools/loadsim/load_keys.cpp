/*
 * A table of named rows drives the setting, showing and help text of a load's properties. Each row
 * pairs a parser, which writes a field or refuses the text, with a formatter that reads the field
 * back in engineering units. A single key is looked up and tried on a copy of the load. A
 * comma-separated list runs each pair through that same path on a further copy, then fills in the
 * chemistry's resistances and heat figures that the list did not name. The caller's load is
 * replaced once everything has been accepted.
 */
#include "loadsim/load_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "core/numbers.h"
#include "loadsim/pulse_figure.h"

namespace kelvora::loadsim {
namespace {

// Infinity and NaN are refused here because the callers' range checks would not stop a NaN: a test
// such as v < 0 is false for it, so it would pass as a valid value.
std::optional<double> toDouble(std::string_view text) {
  double value = 0;
  if (!parseDecimal(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The whole text has to be consumed, so "12a" is refused although from_chars reads 12 from it. A
// number beyond 64 bits comes back as an error code, and a leading '+' is no digit to from_chars.
std::optional<std::int64_t> toInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, value);
  if (text.empty() || res.ec != std::errc{} || res.ptr != end) return std::nullopt;
  return value;
}

// The comparison is exact, so "On" or "true" yields nothing, and the caller can tell a refused
// text from a valid "off".
std::optional<bool> toSwitch(std::string_view text) {
  if (text == "1" || text == "on") return true;
  if (text == "0" || text == "off") return false;
  return std::nullopt;
}

std::string showDouble(double v) { return formatNumber(v, Pattern::Fixed3); }
std::string showInteger(std::int64_t v) { return formatNumber(v, Pattern::Whole); }
// Gives digits, which toSwitch accepts, so a shown switch can be typed back.
std::string showSwitch(bool b) { return b ? "1" : "0"; }

// A device-unit word from an engineering value: value * scale, 0..65535.
bool toWord(std::string_view text, double scale, std::uint16_t& out) {
  // With scale 1000, "1.5" becomes 1500 mA. The range is tested before the cast because the cast
  // would wrap: 70 A is 70000 units and would be stored as 4464.
  const auto v = toDouble(text);
  if (!v || *v < 0) return false;
  const std::int64_t units = roundHalfEvenInt64(*v * scale);
  if (units > 0xFFFF) return false;
  out = static_cast<std::uint16_t>(units);
  return true;
}

// Zero is refused along with negative numbers, as the help of capacity and speedup promises with
// "> 0". On failure out keeps its old value.
bool toPositive(std::string_view text, double& out) {
  const auto v = toDouble(text);
  if (!v || *v <= 0) return false;
  out = *v;
  return true;
}

bool toNonNegative(std::string_view text, double& out) {
  const auto v = toDouble(text);
  if (!v || *v < 0) return false;
  out = *v;
  return true;
}

// A value given in thousandths (mohm) into its unit (ohm), >= 0.
bool toMilli(std::string_view text, double& out) {
  // Parsed into a local first, so out is untouched when the text is refused. "50" mohm is stored
  // as 0.05 ohm.
  double milli = 0;
  if (!toNonNegative(text, milli)) return false;
  out = milli / 1000;
  return true;
}

bool toSwitchField(std::string_view text, bool& out) {
  const auto v = toSwitch(text);
  if (!v) return false;
  out = *v;
  return true;
}

// The help text of the cells key states this bound in words, so the two have to change together.
constexpr std::int64_t kMaxCells = 200;

// Names of the values a key takes, in the order help and `show` give them.
template <typename T>
struct Named {
  std::string_view name;
  T value;
};

// Compares names exactly and takes the first match. N is deduced from the table, so a longer table
// needs no change here.
template <typename T, std::size_t N>
std::optional<T> byName(const std::array<Named<T>, N>& table, std::string_view name) {
  for (const Named<T>& n : table)
    if (n.name == name) return n.value;
  return std::nullopt;
}

// When several names share a value, the first in the table is the one shown, so row order decides
// the spelling.
template <typename T, std::size_t N>
std::optional<std::string_view> nameOf(const std::array<Named<T>, N>& table, T value) {
  for (const Named<T>& n : table)
    if (n.value == value) return n.name;
  return std::nullopt;
}

// The common path of the keys that take a name: out is written when the name is found and left
// alone otherwise.
template <typename T, std::size_t N>
bool toNamed(const std::array<Named<T>, N>& table, std::string_view text, T& out) {
  const auto v = byName(table, text);
  if (!v) return false;
  out = *v;
  return true;
}

// showFlags walks these rows in order, so flags typed as "overvolt+overheat" are shown as
// "overheat+overvolt".
constexpr std::array<Named<std::uint8_t>, 4> kFlagNames{{{"wrongvolt", kFlagWrongVolt},
                                                         {"overheat", kFlagOverHeat},
                                                         {"overvolt", kFlagOverVolt},
                                                         {"overpower", kFlagOverPower}}};

// "none" or names joined by '+', such as "overheat+overvolt".
bool toFlags(std::string_view text, std::uint8_t& out) {
  // "none" counts as the whole text alone. Inside a list, as in "overheat+none", it is looked up
  // as a flag name and refused.
  if (text == "none") {
    out = 0;
    return true;
  }
  std::uint8_t flags = 0;
  // Each pass takes the name before the next '+'. "overheat+overvolt" gives overheat first and
  // leaves "overvolt"; the second pass finds no '+', takes the rest and empties the text. A name
  // given twice sets the same bit again without harm.
  while (!text.empty()) {
    const std::size_t plus = text.find('+');
    const auto bit = byName(kFlagNames, text.substr(0, plus));
    if (!bit) return false;
    flags |= *bit;
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    // After "overheat+" the rest is empty and the loop would end as if the list were complete, so
    // a trailing '+' has to be caught here. A leading or doubled '+' produces an empty name, which
    // the lookup refuses.
    if (plus != std::string_view::npos && text.empty()) return false;
  }
  // Empty text skips the loop and arrives here with no bit set. It is refused, so that clearing
  // the flags takes an explicit "none".
  if (flags == 0) return false;
  out = flags;
  return true;
}

// Builds the same '+' form that toFlags reads, with "none" when no named bit is set.
std::string showFlags(std::uint8_t flags) {
  std::string text;
  for (const Named<std::uint8_t>& f : kFlagNames) {
    if ((flags & f.value) == 0) continue;
    if (!text.empty()) text += '+';
    text += f.name;
  }
  return text.empty() ? "none" : text;
}

constexpr std::array<Named<Misreport>, 7> kMisreportNames{{{"none", Misreport::None},
                                                           {"maxamp", Misreport::MaxAmp},
                                                           {"maxpower", Misreport::MaxPower},
                                                           {"mode", Misreport::Mode},
                                                           {"setpoint", Misreport::Setpoint},
                                                           {"pc", Misreport::PcControl},
                                                           {"on", Misreport::LoadOn}}};

// The letter names stand before the digits because nameOf returns the first match: a mode set with
// "2" is shown as "cp".
constexpr std::array<Named<std::uint8_t>, 6> kModeNames{
    {{"cc", kModeCC}, {"cp", kModeCP}, {"cr", kModeCR}, {"1", kModeCC}, {"2", kModeCP}, {"3", kModeCR}}};

// Looks the name up among the presets, so a new preset becomes settable without a change here. The
// preset's resistances are not filled in at this point but by takePresetResistance, once a whole
// list has been read.
bool toChemistry(std::string_view text, Battery& battery) {
  for (const ChemistryPreset& p : chemistryPresets()) {
    if (p.name != text) continue;
    battery.setChemistry(p.chemistry);
    return true;
  }
  return false;
}

// The range is checked on the 64-bit value, before it is narrowed to int.
bool toCells(std::string_view text, Battery& battery) {
  const auto n = toInteger(text);
  if (!n || *n < 1 || *n > kMaxCells) return false;
  battery.setCells(static_cast<int>(*n));
  return true;
}

// A mode without a name is shown as its number instead of being hidden.
std::string showMode(std::uint8_t mode) {
  const auto name = nameOf(kModeNames, mode);
  return name ? std::string(*name) : showInteger(mode);
}

// One settable property. Both functions are plain pointers, so the lambdas in the table cannot
// capture anything and work solely on the load they are handed. set returns false for a refused
// text; show gives the part after '='.
struct Key {
  std::string_view name;
  std::string_view help;
  bool (*set)(Load&, std::string_view);
  std::string (*show)(const Load&);
};

// Row order is the order of the help and of describeLoad. The array size has to equal the number
// of rows: with too large a size the spare rows would hold null function pointers, which
// describeLoad would call. "resistance" and "r" write the same field, one in ohm and the other in
// mohm.
const std::array<Key, 31> kKeys{{
    {"chem", "battery chemistry: linear, li-ion, lifepo4, lead-acid or nimh (below)",
     [](Load& l, std::string_view v) { return toChemistry(v, l.battery); },
     [](const Load& l) { return std::string(presetOf(l.battery.chemistry).name); }},
    {"cells", "cells in series (1 to 200); full and empty scale with them",
     [](Load& l, std::string_view v) { return toCells(v, l.battery); },
     [](const Load& l) { return showInteger(l.battery.cells); }},
    {"capacity", "battery capacity, Ah (> 0)",
     [](Load& l, std::string_view v) { return toPositive(v, l.battery.capacityAh); },
     [](const Load& l) { return showDouble(l.battery.capacityAh); }},
    {"full", "resting voltage when full, V (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.fullVolt); },
     [](const Load& l) { return showDouble(l.battery.fullVolt); }},
    {"empty", "resting voltage when empty, V (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.emptyVolt); },
     [](const Load& l) { return showDouble(l.battery.emptyVolt); }},
    {"resistance", "ohmic internal resistance, ohm (the same as r)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.resistanceOhm); },
     [](const Load& l) { return showDouble(l.battery.resistanceOhm); }},
    {"r", "ohmic internal resistance, mohm (chem sets it)",
     [](Load& l, std::string_view v) { return toMilli(v, l.battery.resistanceOhm); },
     [](const Load& l) { return showDouble(l.battery.resistanceOhm * 1000); }},
    {"rp", "fast polarization, mohm: a further drop per A, settling with tau (chem sets it)",
     [](Load& l, std::string_view v) { return toMilli(v, l.battery.fastPolarizationOhm); },
     [](const Load& l) { return showDouble(l.battery.fastPolarizationOhm * 1000); }},
    {"tau", "time constant of the fast polarization, s (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.fastTauSeconds); },
     [](const Load& l) { return showDouble(l.battery.fastTauSeconds); }},
    {"recovery", "time constant of the slow polarization and of a rest's climb back, s (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.recoverySeconds); },
     [](const Load& l) { return showDouble(l.battery.recoverySeconds); }},
    {"speedup", "the charge runs out this many times faster than real time (> 0)",
     [](Load& l, std::string_view v) { return toPositive(v, l.battery.speedup); },
     [](const Load& l) { return showDouble(l.battery.speedup); }},
    {"soc", "state of charge, 0 (empty) to 1 (full)",
     [](Load& l, std::string_view v) {
       // Both ends are allowed, so a battery can be set exactly empty or exactly full.
       const auto x = toDouble(v);
       if (!x || *x < 0 || *x > 1) return false;
       l.battery.stateOfCharge = *x;
       return true;
     },
     [](const Load& l) { return showDouble(l.battery.stateOfCharge); }},
    {"pc", "under PC control, 0 or 1", [](Load& l, std::string_view v) { return toSwitchField(v, l.pcControl); },
     [](const Load& l) { return showSwitch(l.pcControl); }},
    {"on", "load switched on, 0 or 1",
     [](Load& l, std::string_view v) {
       // Goes through switchLoad instead of writing loadOn, because switching off also has to
       // settle what the battery does with the voltage drop of the current it gave.
       const auto on = toSwitch(v);
       if (on) l.switchLoad(*on);
       return on.has_value();
     },
     [](const Load& l) { return showSwitch(l.loadOn); }},
    {"mode", "cc, cp or cr", [](Load& l, std::string_view v) { return toNamed(kModeNames, v, l.mode); },
     [](const Load& l) { return showMode(l.mode); }},
    {"cc", "CC setpoint, A", [](Load& l, std::string_view v) { return toWord(v, 1000, l.ccData); },
     [](const Load& l) { return showDouble(l.ccData / 1000.0); }},
    {"cp", "CP setpoint, W", [](Load& l, std::string_view v) { return toWord(v, 10, l.cpData); },
     [](const Load& l) { return showDouble(l.cpData / 10.0); }},
    {"cr", "CR setpoint, ohm", [](Load& l, std::string_view v) { return toWord(v, 100, l.crData); },
     [](const Load& l) { return showDouble(l.crData / 100.0); }},
    {"maxamp", "current limit, A", [](Load& l, std::string_view v) { return toWord(v, 1000, l.maxAmp); },
     [](const Load& l) { return showDouble(l.maxAmp / 1000.0); }},
    {"maxpower", "power limit, W", [](Load& l, std::string_view v) { return toWord(v, 10, l.maxPower); },
     [](const Load& l) { return showDouble(l.maxPower / 10.0); }},
    {"silent", "never answer a status request, 0 or 1",
     [](Load& l, std::string_view v) { return toSwitchField(v, l.faults.silent); },
     [](const Load& l) { return showSwitch(l.faults.silent); }},
    {"delay", "extra delay before each reply, ms",
     [](Load& l, std::string_view v) {
       // The upper bound is one hour, and it keeps the value well inside the 32-bit field it is
       // cast to.
       const auto ms = toInteger(v);
       if (!ms || *ms < 0 || *ms > 3600000) return false;
       l.faults.delayMs = static_cast<std::int32_t>(*ms);
       return true;
     },
     [](const Load& l) { return showInteger(l.faults.delayMs); }},
    {"short", "answer with 25 bytes only, 0 or 1",
     [](Load& l, std::string_view v) { return toSwitchField(v, l.faults.shortReply); },
     [](const Load& l) { return showSwitch(l.faults.shortReply); }},
    {"garbage", "answer with this many random bytes (26 to 4096; 0 off)",
     [](Load& l, std::string_view v) {
       // Zero turns the fault off. Any other count has to be at least one whole frame, so 25 is
       // refused and 26 accepted.
       const auto n = toInteger(v);
       if (!n || (*n != 0 && (*n < static_cast<std::int64_t>(kFrameSize) || *n > 4096))) return false;
       l.faults.garbageBytes = static_cast<std::int32_t>(*n);
       return true;
     },
     [](const Load& l) { return showInteger(l.faults.garbageBytes); }},
    {"answer-as", "replies carry this address instead of the load's own (0 to 255; -1 off)",
     [](Load& l, std::string_view v) {
       // -1 stands for off because 0 to 255 are all possible values of the address byte.
       const auto a = toInteger(v);
       if (!a || *a < -1 || *a > 255) return false;
       l.faults.answerAs = static_cast<std::int32_t>(*a);
       return true;
     },
     [](const Load& l) { return showInteger(l.faults.answerAs); }},
    {"ignore-settings", "settings frames have no effect, 0 or 1",
     [](Load& l, std::string_view v) { return toSwitchField(v, l.faults.ignoreSettings); },
     [](const Load& l) { return showSwitch(l.faults.ignoreSettings); }},
    {"flags", "status flags always reported: none, or wrongvolt, overheat, overvolt, overpower joined by +",
     [](Load& l, std::string_view v) { return toFlags(v, l.faults.forcedFlags); },
     [](const Load& l) { return showFlags(l.faults.forcedFlags); }},
    {"misreport", "report one field wrong, taking frames as usual: none, maxamp, maxpower, mode, setpoint, pc, on",
     [](Load& l, std::string_view v) { return toNamed(kMisreportNames, v, l.faults.misreport); },
     [](const Load& l) { return std::string(nameOf(kMisreportNames, l.faults.misreport).value_or("none")); }},
    {"rth", "thermal resistance from the battery to the ambient, K/W (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.heat.thermalOhm); },
     [](const Load& l) { return showDouble(l.battery.heat.thermalOhm); }},
    {"heat-tau", "thermal time constant (Rth x heat capacity), s (chem sets it)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.heat.tauSeconds); },
     [](const Load& l) { return showDouble(l.battery.heat.tauSeconds); }},
    {"rise", "temperature above the ambient, K (>= 0; starts at 0)",
     [](Load& l, std::string_view v) { return toNonNegative(v, l.battery.heat.riseKelvin); },
     [](const Load& l) { return showDouble(l.battery.heat.riseKelvin); }},
}};

// The pointer leads into the constant table and so stays valid; null means there is no such key.
// Upper and lower case differ.
const Key* findKey(std::string_view name) {
  for (const Key& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace

bool isLoadKey(std::string_view key) { return findKey(key) != nullptr; }

// error is written on failure and left as it was on success. For a bad value the message repeats
// the key's help, which states the unit and often the range.
bool setLoadKey(Load& load, std::string_view key, std::string_view value, std::string& error) {
  const Key* k = findKey(key);
  if (k == nullptr) {
    error = "unknown key '" + std::string(key) + "'";
    return false;
  }
  // Work on a copy so that a refused value changes nothing.
  Load changed = load;
  if (!k->set(changed, value)) {
    error = "bad value '" + std::string(value) + "' for " + std::string(key) + " (" + std::string(k->help) + ")";
    return false;
  }
  load = changed;
  return true;
}

namespace {

// chem= sets the preset's r, rp and tau for the battery's cells (as the list
// leaves them) and its rth and heat-tau, each unless the same list gives it.
void takePresetResistance(Battery& battery, const std::vector<std::string_view>& given) {
  // Looks at the names as they were typed, which is why the two spellings of the ohmic resistance
  // are both asked for below.
  const auto has = [&given](std::string_view key) { return std::ranges::find(given, key) != given.end(); };
  if (!has("chem")) return;
  // Reads chemistry and cell count after the whole list has been applied, so "chem=nimh,cells=10"
  // and "cells=10,chem=nimh" ask for the same pack. A list with cells but no chem has returned
  // above and keeps its resistances.
  const PackResistance preset = presetResistance(presetOf(battery.chemistry), battery.cells);
  if (!has("r") && !has("resistance")) battery.resistanceOhm = preset.ohm;
  if (!has("rp")) battery.fastPolarizationOhm = preset.fastPolarizationOhm;
  if (!has("tau")) battery.fastTauSeconds = preset.fastTauSeconds;
  // The heat figures are looked up by chemistry alone; the cell count does not enter.
  const CellHeat heat = presetHeat(battery.chemistry);
  if (!has("rth")) battery.heat.thermalOhm = heat.thermalOhm;
  if (!has("heat-tau")) battery.heat.tauSeconds = heat.tauSeconds;
}

}  // namespace

// Pairs apply from left to right, so a later pair overrides what an earlier one set. An empty list
// succeeds and changes nothing.
bool setLoadKeys(Load& load, std::string_view pairs, std::string& error) {
  // setLoadKey protects against one bad value, this copy against half a list: if the third pair is
  // refused, the first two are dropped with it.
  Load changed = load;
  std::vector<std::string_view> given;
  while (!pairs.empty()) {
    const std::size_t comma = pairs.find(',');
    const std::string_view pair = pairs.substr(0, comma);
    // Splits at the first '=' of the pair, so any further one becomes part of the value.
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      error = "expected key=value, got '" + std::string(pair) + "'";
      return false;
    }
    if (!setLoadKey(changed, pair.substr(0, eq), pair.substr(eq + 1), error)) return false;
    // These are views into the caller's text, which has to outlive the list; it does, as both are
    // used within this call alone.
    given.push_back(pair.substr(0, eq));
    // A comma at the very end leaves nothing to read and ends the loop. Two commas in a row leave
    // an empty pair, which fails for want of '='.
    pairs = comma == std::string_view::npos ? std::string_view{} : pairs.substr(comma + 1);
  }
  // Has to follow the loop, since it needs the final cell count and the full list of names given.
  takePresetResistance(changed.battery, given);
  load = changed;
  return true;
}

std::string describeLoad(const Load& load) {
  std::string text;
  for (const Key& k : kKeys) {
    text += std::string(k.name) + "=" + k.show(load) + " ";
  }
  // Solved once, so that the volts and amps shown belong to the same state.
  const OperatingPoint p = load.operatingPoint();
  text += "volt=" + showDouble(p.volts) + " amp=" + showDouble(p.amps) +
          " pulse1s=" + showDouble(expectedPulseMilliohm(load.battery, 1.0));
  return text;
}

std::string loadKeyHelp() {
  std::string text;
  for (const Key& k : kKeys) {
    std::string name(k.name);
    // Pads the name to a column of 18. resize would also cut a longer name, so a new key has to
    // stay below that width to keep a gap before its help.
    name.resize(18, ' ');
    text += "  " + name + std::string(k.help) + "\n";
  }
  return text;
}

}  // namespace kelvora::loadsim
