#include "discharge/run_meter.h"

namespace kelvora {

void RunMeter::start(Channel ch, const SoFar& soFar) {
  figures_[ch] = Figures{};
  figures_[ch].ampSeconds = soFar.ampHours * 3600.0;
  figures_[ch].wattSeconds = soFar.wattHours * 3600.0;
}

void RunMeter::onReadingStored(Channel ch, std::int64_t nowMs) {
  const ChannelRun& run = state_.Run[ch];
  const DeviceStatus& status = state_.Status[ch];
  if (!isTrue(run.Testing) || run.ComError != ComCode::Ok || status.Commits == run.CommitsAtStart) return;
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
