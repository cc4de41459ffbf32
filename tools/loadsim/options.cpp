/*
 * Turns the command line into Options and composes the help text. The arguments are read once from
 * left to right; each --load starts from a default load, which the key table of the load then
 * modifies. Checks that involve several options, and the default load, wait until the loop has
 * ended. Failures come back as false with a message, and options may then be partly filled, so the
 * result is usable after true alone. The help draws its key, chemistry and resistance sections
 * from the same tables and model that the emulator uses.
 */
#include "loadsim/options.h"

#include <charconv>

#include "core/numbers.h"
#include "loadsim/battery.h"
#include "loadsim/chemistry.h"
#include "loadsim/load_keys.h"
#include "loadsim/pulse_figure.h"

namespace kelvora::loadsim {
namespace {

// Refuses a sign, trailing text and anything above 32 bits. out may already have been written when
// trailing text is the reason for the refusal, as with "12a", so callers have to look at the
// result first.
bool toUnsigned(const std::string& text, std::uint32_t& out) {
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, out);
  return !text.empty() && res.ec == std::errc{} && res.ptr == end;
}

// "ADDR" or "ADDR,key=value,...".
bool parseLoadSpec(const std::string& spec, Load& load, std::string& error) {
  // Without a comma, substr takes the whole text as the address.
  const std::size_t comma = spec.find(',');
  std::uint32_t address = 0;
  // The range is checked before the cast to a byte, where 256 would turn into address 0.
  if (!toUnsigned(spec.substr(0, comma), address) || address > 254) {
    error = "--load needs an address 0 to 254 first, got '" + spec + "'";
    return false;
  }
  load.address = static_cast<std::uint8_t>(address);
  // A bare address leaves the load at its defaults. "3," does the same, because an empty key list
  // is accepted.
  if (comma == std::string::npos) return true;
  return setLoadKeys(load, std::string_view(spec).substr(comma + 1), error);
}

// Adds a load after three checks: its spec is valid, there is room for it, and its address is
// free. On any failure the list of loads stays as it was.
bool addLoad(const std::string& spec, Options& options, std::string& error) {
  Load load;
  if (!parseLoadSpec(spec, load, error)) return false;
  // The message spells the limit out as a word, so it has to follow a change of kMaxLoads.
  if (options.loads.size() == kMaxLoads) {
    error = "at most four loads";
    return false;
  }
  for (const Load& other : options.loads) {
    // Requests are told apart by address alone, so two loads with the same one could not be
    // addressed separately.
    if (other.address == load.address) {
      error = "two loads at one address";
      return false;
    }
  }
  options.loads.push_back(load);
  return true;
}

// What a 1 s pulse reads from a common pack beside its ohmic figure, worked
// out from the model so that the help cannot fall behind it.
std::string pulseExample() {
  Load load;
  std::string error;
  // Takes the same path as a --load spec. As the list names chem but neither r nor rp, the
  // preset's figures for six cells are filled in, and these are what the example prints.
  setLoadKeys(load, "chem=lead-acid,cells=6,capacity=7,soc=0.5", error);
  const Battery& b = load.battery;
  const auto mohm = [](double milliohm) { return formatNumber(milliohm, Pattern::Fixed1); };
  // The battery keeps its resistances in ohm and needs the factor 1000, while
  // expectedPulseMilliohm already returns mohm.
  return "for a 12 V 7 Ah lead-acid block at half charge s is " + mohm(b.slowPolarizationOhm() * 1000) +
         " mohm per A,\n"
         "and a 1 s pulse reads " +
         mohm(expectedPulseMilliohm(b, 1.0)) + " mohm, r being " + mohm(b.resistanceOhm * 1000);
}

}  // namespace

// The options without a value are handled first, each ending its pass. Whatever remains takes the
// following argument as its value.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, before the check for --link, so --help works by itself. A faulty option
    // standing before it is still reported first.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--events") {
      options.events = true;
      continue;
    }
    if (arg == "--quit-on-stdin-eof") {
      options.quitOnStdinEof = true;
      continue;
    }
    // The last argument has nothing after it. Whether it is unknown or lacks its value has not
    // been determined yet, so the message covers both.
    if (i + 1 == args.size()) {
      error = "unknown option or missing value: " + arg;
      return false;
    }
    // Advancing i keeps the value from being read as an option in the next pass. It is taken
    // whatever it looks like: "--link --events" sets the path to "--events".
    const std::string& value = args[++i];
    std::uint32_t number = 0;
    if (arg == "--link") {
      options.linkPath = value;
    } else if (arg == "--baud") {
      // The bound also guarantees that the cast to a signed 32-bit number below keeps the value.
      if (!toUnsigned(value, number) || number > 4000000) {
        error = "--baud needs a speed in bit/s (0 for none)";
        return false;
      }
      options.baud = static_cast<std::int32_t>(number);
    } else if (arg == "--seed") {
      if (!toUnsigned(value, number)) {
        error = "--seed needs a whole number";
        return false;
      }
      options.seed = number;
    } else if (arg == "--load") {
      if (!addLoad(value, options, error)) return false;
    } else if (arg == "--thermometer") {
      // Filled in a local and stored once the whole spec is accepted. Given twice, the later
      // --thermometer replaces the earlier, whereas --load adds up.
      ThermometerSettings settings;
      if (!parseThermometerSpec(value, settings, error)) return false;
      options.thermometer = settings;
    } else {
      error = "unknown option: " + arg;
      return false;
    }
  }
  // Stands after the loop because --link may come anywhere among the options. An empty path counts
  // as missing.
  if (options.linkPath.empty()) {
    error = "--link PATH is required";
    return false;
  }
  // One link for each line: the module's own would replace the loads'.
  if (options.thermometer && options.thermometer->linkPath == options.linkPath) {
    error = "--thermometer needs a link of its own, not --link's";
    return false;
  }
  // Added last so that the default load at address 1 neither takes up a place nor collides with a
  // load given at that address.
  if (options.loads.empty()) options.loads.push_back(Load{});
  return true;
}

// Joins fixed text with sections generated at each call, so new keys and presets appear by
// themselves. The defaults of a load are written out by hand and have to follow its initialisers:
// maxAmp 30000 mA is the 30 A, maxPower 1500 in 0.1 W the 150 W. kDrainedCharge is negated and
// multiplied by 100 because the text gives the stretch past empty as a positive percentage of the
// capacity.
std::string usageText() {
  return "Usage: kelvora-loadsim --link PATH [options]\n"
         "\n"
         "Emulates up to four electronic loads (3710A/3711A) on one pseudo-terminal whose\n"
         "slave device is linked at PATH (for example build/bin/COM1, which Kelvora opens\n"
         "as port COM1). The link is removed on exit (SIGTERM, SIGINT, SIGHUP, 'quit').\n"
         "Prints 'ready PATH' once the link exists.\n"
         "\n"
         "Options:\n"
         "  --link PATH           where to link the pseudo-terminal (required)\n"
         "  --load ADDR[,K=V...]  a load at address ADDR (0 to 254) with the keys below;\n"
         "                        repeat for up to four loads (default: one load at 1)\n"
         "  --baud RATE           emulate the line time of RATE bit/s, 10 bits a byte\n"
         "                        (default 0: replies go out at once)\n"
         "  --seed N              seed of the random bytes of garbage replies (default 1)\n"
         "  --thermometer LINK[,K=V...]\n"
         "                        a Modbus RTU thermometer module on a second\n"
         "                        pseudo-terminal linked at LINK (keys below)\n"
         "  --events              print 'frame ADDR KIND' and 'reply ADDR BYTES' lines\n"
         "  --quit-on-stdin-eof   quit when standard input ends (for test harnesses)\n"
         "  --help                this text\n"
         "\n"
         "Load keys (engineering units; switches take 0/1 or off/on):\n" +
         loadKeyHelp() +
         "A load starts Local, off, in CC with setpoints 0, limits 30 A and 150 W, on a\n"
         "full 10 Ah linear battery of 12.6 V full, 10.0 V empty, 0.05 ohm, no fast\n"
         "polarization, recovery 5 s, speedup 1.\n"
         "\n"
         "Battery chemistries (chem=, which sets full and empty at rest for the cells in\n"
         "series, and recovery; the end voltage is the usual one of a test):\n" +
         chemistryHelp() +
         "\n"
         "Internal resistance (chem= sets r, rp and tau for the cells in series, each\n"
         "unless the same key list gives it):\n" +
         resistanceHelp() +
         "\n"
         "A load takes settings (0x90: current limit, power limit, mode, setpoint) and\n"
         "control frames (0x92: PC control, load on) silently and answers status requests\n"
         "(0x91) to its address with a 26-byte reply. While on, it draws the CC current,\n"
         "in CR the current I = E / (R + r) that makes I = V / R at the terminals (E the\n"
         "voltage behind the internal resistance r), in CP the current at which V x I is\n"
         "the setpoint (the smaller root of (E - I r) I = P), held under its current and\n"
         "power limits. A battery too weak for a CP setpoint gives the most power it can,\n"
         "at E / 2, and its voltage falls to that. The reply carries the setpoints of all\n"
         "three modes and the measured power (0.1 W) and resistance V / I (0.01 ohm).\n"
         "The battery's resting (open-circuit) voltage falls from full to empty with the\n"
         "charge drawn, along the chemistry's curve. The capacity is the charge from full\n"
         "to empty; past empty a preset battery collapses to 0 V within another " +
         formatNumber(-kDrainedCharge * 100, Pattern::Whole) +
         " % of it\n"
         "(a linear one holds at empty). The measured voltage is the resting voltage less\n"
         "current times internal resistance (r), less a fast polarization (rp per ampere\n"
         "settling with tau) and, for a preset, less its slow polarization: in\n"
         "proportion to the current, nearly flat over the plateau and rising steeply over\n"
         "the last tenth, so that a discharge at C/5 (lead-acid C/7) meets the end voltage\n"
         "close to empty, after a long plateau and a knee. From full, lead-acid dips in\n"
         "its first minutes and rises back onto its plateau. After a change of the current\n"
         "the slow polarization settles with the recovery time constant. Once the load\n"
         "switches off, a preset's voltage steps up by the ohmic drop at once and climbs\n"
         "back to the resting voltage as its polarizations settle back, 63 % of the way\n"
         "after one recovery time constant, so that a rest reads the open-circuit voltage\n"
         "only after some of them; a linear battery, without polarizations, holds its\n"
         "ohmic drop and lets that climb back with recovery instead (battery time, so\n"
         "speedup shortens it too, as it does tau).\n"
         "\n"
         "While the load draws, a step of the current by dI moves the voltage by dI x r\n"
         "at once and by a further dI x rp x (1 - e^(-t/tau)) over the next t seconds,\n"
         "down and up alike. A pulse from I1 to I2 for t seconds therefore reads\n"
         "  R = (V1 - V2) / (I2 - I1) = r + rp x (1 - e^(-t/tau))\n"
         "(t in battery time: the pulse's seconds times speedup). A preset's slow\n"
         "polarization, settled at I1, adds s x (1 - e^(-t/recovery)), s its settled drop\n"
         "per ampere: " +
         pulseExample() +
         "; chem=linear has none. 'show'\n"
         "gives pulse1s=, what a 1 s pulse reads now with every part.\n"
         "\n"
         "Commands on standard input, one a line; each answers 'ok' or 'error TEXT':\n"
         "  KEY ADDR VALUE        set one load key, e.g. 'silent 1 on', 'delay 2 700',\n"
         "                        'flags 1 overheat+overvolt', 'soc 3 0.1'\n"
         "  set ADDR K=V[,K=V]    set several keys at once\n"
         "  show ADDR             print 'load ADDR K=V ...' with every key and the\n"
         "                        measured volt and amp and pulse1s\n"
         "  events on|off         print frame and reply lines, or stop\n"
         "  vanish                close the pseudo-terminal and remove the link\n"
         "  return                open a new pseudo-terminal and link it again\n"
         "                        (prints 'ready PATH')\n"
         "  thermometer K=V[,K=V] set the thermometer's ambient or faults\n"
         "  quit                  remove the link and exit\n"
         "\n"
         "The thermometer module (--thermometer) answers Modbus RTU reads of input\n"
         "registers (function 4) at its address: sensor N (the loads' cells in the order\n"
         "of --load, then the ambient) at register N as int16 in 0.1 degC, and at 100 + 2N\n"
         "as float32 in degC, high word first. An open sensor reads 0x7FFF (its float\n"
         "3276.7). It prints 'thermometer LINK' after 'ready'. Each cell warms by I^2 r\n"
         "behind rth to the ambient and settles with heat-tau (63 % of its rise after\n"
         "one; battery time); chem= sets them. Its keys:\n" +
         thermometerKeyHelp();
}

}  // namespace kelvora::loadsim
