#include "discharge/run_meter.h"

namespace kelvora {

void RunMeter::start(Channel ch, const SoFar& soFar, std::int64_t nowMs) {
  figures_[ch] = Figures{soFar.ampHours * 3600.0, soFar.wattHours * 3600.0, soFar.hasLast,
                         nowMs - soFar.lastAgoMs, soFar.lastAmps,           soFar.lastVolts * soFar.lastAmps};
}

void RunMeter::onReadingStored(Channel ch, std::int64_t nowMs) {
  const ChannelRun& run = state_.Run[ch];
  const DeviceStatus& status = state_.Status[ch];
  if (!isTrue(run.Testing) || run.ComError != 0 || status.Commits == run.CommitsAtStart) return;
  Figures& f = figures_[ch];
  const double amps = status.pvAmp;
  const double watts = status.pvVolt * status.pvAmp;
  if (f.hasLast) {
    const double seconds = static_cast<double>(nowMs - f.lastMs) / 1000.0;
    f.ampSeconds += (f.lastAmps + amps) / 2 * seconds;
    f.wattSeconds += (f.lastWatts + watts) / 2 * seconds;
  }
  f.hasLast = true;
  f.lastMs = nowMs;
  f.lastAmps = amps;
  f.lastWatts = watts;
}

}  // namespace kelvora
