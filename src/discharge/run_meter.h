#pragma once
#include <cstdint>

#include "core/state.h"

namespace kelvora {

// The charge and energy a channel's running test has drawn, from the load's own
// readings as they are stored: a trapezoid on the steady clock between each
// reading and the one before it, current pvAmp and power pvVolt × pvAmp. Only
// readings stored since the test began count, none while the channel has a
// communication error. The 試験条件 ends and the pulses' percent marks go by it.
class RunMeter {
 public:
  // What the sample file of a test taken up again holds so far. The time the
  // program was away is no time it saw a reading: the meter counts on from its
  // first reading after, bridging nothing.
  struct SoFar {
    double ampHours = 0;
    double wattHours = 0;
  };

  explicit RunMeter(const State& state) : state_(state) {}

  // A new test: nothing drawn yet.
  void start(Channel ch) { figures_[ch] = Figures{}; }
  // A test taken up again goes on from its file.
  void start(Channel ch, const SoFar& soFar);
  // A reading was stored for the channel at steady time nowMs.
  void onReadingStored(Channel ch, std::int64_t nowMs);

  double ampHours(Channel ch) const { return figures_[ch].ampSeconds / 3600.0; }
  double wattHours(Channel ch) const { return figures_[ch].wattSeconds / 3600.0; }

 private:
  struct Figures {
    double ampSeconds = 0;
    double wattSeconds = 0;
    bool hasLast = false;
    std::int64_t lastMs = 0;
    double lastAmps = 0;
    double lastWatts = 0;
  };

  const State& state_;
  PerChannel<Figures> figures_;
};

}  // namespace kelvora
