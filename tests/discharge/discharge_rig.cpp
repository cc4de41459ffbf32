/*
 * Puts the discharge parts together on virtual time and a scratch folder, and reads the CSV files
 * back as UTF-8 text for the tests to compare. The clock is handed the same state, log and control
 * that the tests use, so a tick, a click and a direct call all act on one set of data.
 */
#include "discharge_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "files/text_encoding.h"
#include "support/test_folder.h"

namespace kelvora::test {
namespace {

// The rig keeps ownership; the clock gets bare pointers that are valid only as long as the rig's
// timers.
std::array<Timer*, kChannelCount> pointers(const std::array<std::unique_ptr<VirtualTimer>, kChannelCount>& timers) {
  std::array<Timer*, kChannelCount> out{};
  for (int c = 0; c < kChannelCount; ++c) out[c] = timers[c].get();
  return out;
}

// A closing CR LF adds no empty line, while a rest without one is kept: "a\r\nb" gives "a" and
// "b".
std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// An empty field between commas is kept, but one after a last comma is lost: "a,,b," gives "a",
// "", "b".
std::vector<std::string> splitCommas(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

}  // namespace

DischargeRig::DischargeRig(std::int64_t utcStartMs, int localOffsetMinutes)
    : time(utcStartMs, localOffsetMinutes),
      tmrSecond(time.makeTimer()),
      tmrDelay{time.makeTimer(), time.makeTimer(), time.makeTimer(), time.makeTimer()},
      folder(freshTestFolder("discharge")),
      log(state, time, prompter, folder),
      control(state, prompter, names, log),
      clock(state, time, markers, log, control, *tmrSecond, pointers(tmrDelay)) {
  // Sampling every second is the default; tests that need another period set it afterwards.
  state.Tables.fill();
  state.Comm.SampleTime = 1;
}

void DischargeRig::readyChannel(int channel, const std::string& fileName, bool pcControl) {
  state.Setting[channel].UseCom = kTrue;
  state.Status[channel].PCControl = toFlag(pcControl);
  names.texts[channel] = fileName;
}

std::vector<std::string> DischargeRig::csvLines(int channel) const {
  // Binary mode keeps CR LF as written, which splitCrLf relies on.
  std::ifstream in(folder / (state.Run[channel].FileName + ".csv"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto text = cp932ToUtf8(bytes);
  EXPECT_TRUE(text.has_value()) << "the CSV file is not CP932";
  return splitCrLf(text.value_or(""));
}

std::vector<std::string> DischargeRig::csvColumn(int channel, int column) const {
  std::vector<std::string> out;
  const std::vector<std::string> lines = csvLines(channel);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = splitCommas(lines[i]);
    // A line that is too short yields an empty text, so entries still match lines one to one.
    out.push_back(column < static_cast<int>(fields.size()) ? fields[column] : std::string());
  }
  return out;
}

}  // namespace kelvora::test
