#pragma once

namespace kelvora::loadsim {

// A battery on one load: its open-circuit voltage falls in a straight line from
// full to empty with the state of charge, and an internal resistance sits in
// series. speedup makes the charge run out that many times faster than real time.
struct Battery {
  double capacityAh = 10.0;
  double fullVolt = 12.6;
  double emptyVolt = 10.0;
  double resistanceOhm = 0.05;
  double speedup = 1.0;
  double stateOfCharge = 1.0;  // 1 full .. 0 empty

  double openCircuitVolt() const;
  // Terminal voltage while `amps` flow out, never below 0.
  double terminalVolt(double amps) const;
  // The largest current the battery can give (terminal voltage 0).
  double shortCircuitAmps() const;
  // Current at which the battery delivers `watts`; the current of its maximum
  // power when it cannot deliver that much.
  double ampsForPower(double watts) const;
  // Takes the charge of `amps` flowing for `seconds` of real time.
  void discharge(double amps, double seconds);
};

}  // namespace kelvora::loadsim
