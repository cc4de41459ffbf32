#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "core/load_tables.h"
#include "loadsim/battery.h"
#include "loadsim/faults.h"
#include "loadsim/load_frame.h"

namespace kelvora::loadsim {

// The current flowing and the voltage at the terminals.
struct OperatingPoint {
  double amps = 0;
  double volts = 0;
};

// One electronic load with its battery. Limits and setpoints are kept in device
// units, as the frames carry them.
struct Load {
  std::uint8_t address = 1;
  bool pcControl = false;
  bool loadOn = false;
  std::uint8_t mode = kModeCC;
  std::uint16_t maxAmp = 30000;   // mA
  std::uint16_t maxPower = 1500;  // 0.1 W
  std::uint16_t ccData = 0;       // mA
  std::uint16_t cpData = 0;       // 0.1 W
  std::uint16_t crData = 0;       // 0.01 ohm
  // How far its reading of the current lies off what flows, in mA, while
  // current flows: a real load reads within its accuracy, not its setpoint.
  std::int16_t ampReadingOffset = 0;
  Battery battery;
  Faults faults;

  void takeSettings(const SettingsRequest& request);
  void takeControl(const ControlRequest& request);
  // Switched off, a linear battery holds the resistance's drop of the current it
  // gave; a preset's cell loses it at once and recovers through its polarizations.
  void switchLoad(bool on);

  // What the load draws now, held under the current and power limits; nothing
  // while it is off. CC draws its setpoint. CR draws V/R with the terminal
  // voltage solved together: I = E / (R + r), E the voltage behind the internal
  // resistance r. CP draws the current at which V x I is its setpoint on the
  // cell's present curve, the smaller root of (E - I r) I = P, which is where a
  // CP load's regulation settles. A cell too weak to give the setpoint has no
  // such current. What a load of the 3710A's kind does then is not documented;
  // this one holds the most power the cell can give, at half E, rather than
  // dropping out by itself or running to its current limit: its voltage falls,
  // and the test's end voltage ends the test.
  OperatingPoint operatingPoint() const;
  // Lets `seconds` of real time pass at the present draw.
  void run(double seconds);

  StatusFields status() const;
  // The bytes this load sends for a status request after its faults; empty when
  // it stays silent.
  std::vector<std::uint8_t> statusReply(std::mt19937& random) const;
};

}  // namespace kelvora::loadsim
