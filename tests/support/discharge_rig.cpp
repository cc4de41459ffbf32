#include "support/discharge_rig.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

std::array<Timer*, kChannelCount> pointers(const std::array<std::unique_ptr<VirtualTimer>, kChannelCount>& timers) {
  std::array<Timer*, kChannelCount> out{};
  for (int c = 0; c < kChannelCount; ++c) out[c] = timers[c].get();
  return out;
}

}  // namespace

DischargeRig::DischargeRig(std::int64_t utcStartMs, int localOffsetMinutes)
    : DischargeRig(freshTestFolder("discharge"), utcStartMs, localOffsetMinutes) {}

DischargeRig::DischargeRig(std::filesystem::path programFolder, std::int64_t utcStartMs, int localOffsetMinutes)
    : time(utcStartMs, localOffsetMinutes),
      tmrSecond(time.makeTimer()),
      tmrDelay{time.makeTimer(), time.makeTimer(), time.makeTimer(), time.makeTimer()},
      folder(std::move(programFolder)),
      log(state, time, prompter, folder),
      control(state, prompter, names, log),
      clock(state, time, markers, log, control, *tmrSecond, pointers(tmrDelay)) {
  state.Tables.fill();
  state.Comm.SampleTime = 1;
}

void DischargeRig::readyChannel(int channel, const std::string& fileName, bool pcControl) {
  state.Setting[channel].UseCom = kTrue;
  state.Status[channel].PCControl = toFlag(pcControl);
  names.texts[channel] = fileName;
}

std::vector<std::string> DischargeRig::csvLines(int channel) const {
  return cp932FileLines(folder / (state.Run[channel].FileName + ".csv"));
}

std::vector<std::string> DischargeRig::csvColumn(int channel, int column) const {
  std::vector<std::string> out;
  const std::vector<std::string> lines = csvLines(channel);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = splitCommas(lines[i]);
    out.push_back(column < static_cast<int>(fields.size()) ? fields[column] : std::string());
  }
  return out;
}

}  // namespace kelvora::test
