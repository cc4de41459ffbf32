#include "support/discharge_rig.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {

DischargeRig::DischargeRig(std::int64_t utcStartMs, int localOffsetMinutes)
    : DischargeRig(freshTestFolder("discharge"), utcStartMs, localOffsetMinutes) {}

DischargeRig::DischargeRig(std::filesystem::path programFolder, std::int64_t utcStartMs, int localOffsetMinutes)
    : time(utcStartMs, localOffsetMinutes),
      tmrSecond(time.makeTimer()),
      tmrDelay{time.makeTimer(), time.makeTimer(), time.makeTimer(), time.makeTimer()},
      folder(std::move(programFolder)),
      log(state, time, prompter, folder),
      control(state, prompter, names, log),
      clock(state, time, markers, log, control, *tmrSecond,
            {tmrDelay[0].get(), tmrDelay[1].get(), tmrDelay[2].get(), tmrDelay[3].get()}) {
  state.Tables.fill();
  state.Comm.SampleTime = 1;
}

void DischargeRig::readyChannel(Channel channel, const std::string& fileName, bool pcControl) {
  state.Setting[channel].UseCom = kTrue;
  state.Status[channel].PCControl = toFlag(pcControl);
  names.texts[channel] = fileName;
}

std::vector<std::string> DischargeRig::csvLines(Channel channel) const {
  return cp932FileLines(folder / (state.Run[channel].FileName + ".csv"));
}

std::vector<std::string> DischargeRig::csvColumn(Channel channel, int column) const {
  std::vector<std::string> out;
  const std::vector<std::string> lines = csvLines(channel);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = splitCommas(lines[i]);
    out.push_back(column < static_cast<int>(fields.size()) ? fields[column] : std::string());
  }
  return out;
}

}  // namespace kelvora::test
