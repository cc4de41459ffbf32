#include "files/sample_log.h"

#include <system_error>
#include <utility>

#include "core/clock_helpers.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "files/sample_file_name.h"
#include "files/sample_format.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorText = "Error : fncCSV_SampleData_Save";
constexpr int kLastCounter = 999;

std::string counterSuffix(int counter) { return "_" + formatNumber(std::int64_t{counter}, Pattern::Digits3); }

std::string twoDigits(int value) { return formatNumber(std::int64_t{value}, Pattern::Digits2); }

// The setpoint in the form of the mode the device reports; empty without a mode.
std::string setpointText(std::int16_t mode, double value) {
  const ModeInfo* info = setpointMode(mode);
  return info ? formatNumber(value, info->pattern) : std::string();
}

std::string_view loadText(Flag loadOn) {
  if (isTrue(loadOn)) return kLoadOnText;
  if (isFalse(loadOn)) return kLoadOffText;
  return {};
}

}  // namespace

SampleLog::SampleLog(State& state, const Clock& clock, Prompter& prompter, fs::path programFolder, LineAppend append)
    : state_(state),
      clock_(clock),
      prompter_(prompter),
      folder_(std::move(programFolder)),
      append_(std::move(append)) {}

void SampleLog::subSample_Save(Channel channel) {
  ChannelRun& run = state_.Run[channel];
  const std::int32_t daySec = fncTimer_DaySec(state_, clock_);
  if (daySec == run.LastSaveSec) return;
  run.LastSaveSec = daySec;
  fncCSV_SampleData_Save(run.FileName, channel);
}

void SampleLog::fncCSV_SampleData_Save(std::string& fileName, Channel channel) {
  // A name that could reach outside the program folder is refused like a name
  // the file system rejects.
  if (!isPlainFileName(fileName)) return showError();
  // Built before the file is made: the name search and the header take time,
  // and the line's time of day is to be the second the gate let through.
  const std::string text = fncCSV_SampleData_Line(channel);
  ChannelRun& run = state_.Run[channel];
  std::string baseName = fileName;
  bool headerUnprotected = false;
  if (isFalse(run.FileMade)) {
    const std::optional<int> counter = freeNameCounter(baseName);
    if (!counter) return showError();
    if (*counter > 0) {
      const std::string suffix = counterSuffix(*counter);
      baseName += suffix;
      fileName += suffix;
    }
    // A header that reached the file makes the file, even one left writable: the
    // sample goes on into it, and so do the next ones, instead of each starting
    // yet another numbered file.
    const std::int16_t header = append_(csvPath(baseName), sampleHeader());
    if (header == kLineFailed) return showError();
    run.FileMade = kTrue;
    headerUnprotected = header == kLineUnprotected;
    if (sink_) sink_->sampleFileStarted(channel, fileName);
  }
  const std::int16_t line = append_(csvPath(baseName), text);
  // A line that reached the file is shown, as the report will read it.
  if (line != kLineFailed && sink_) sink_->sampleLineWritten(channel, text);
  if (line != kLineAppended || headerUnprotected) showError();
}

std::string SampleLog::fncCSV_SampleData_Line(Channel channel) const {
  const ChannelRun& run = state_.Run[channel];
  const DeviceStatus& status = state_.Status[channel];
  const TimeRecord now = clock_.localNow();
  const std::string* mode = tableEntry(state_.Tables.ModeName, status.TestMode);

  std::string line;
  line.reserve(96);
  line += formatNumber(std::int64_t{now.year}, Pattern::Whole);
  line += '/' + twoDigits(now.month) + '/' + twoDigits(now.day);
  line += ',' + twoDigits(now.hour) + ':' + twoDigits(now.minute) + ':' + twoDigits(now.second);
  line += ',' + run.ElapsedText;
  line += ',' + formatNumber(status.pvVolt, kVoltsPattern);
  line += ',' + formatNumber(state_.Setting[channel].EndVolt, kVoltsPattern);
  line += ',' + (mode ? *mode : state_.Tables.ModeName[0]);
  line += ',' + setpointText(status.TestMode, status.TestData);
  line += ',' + formatNumber(status.pvAmp, kAmpsPattern);
  line += ',' + formatNumber(status.pvOhm, kOhmsPattern);
  line += ',' + formatNumber(status.pvWat, kWattsPattern);
  line += ',';
  line += loadText(status.LoadOn);
  line += ',' + formatNumber(std::int64_t{run.AlarmCode}, Pattern::Whole);
  return line;
}

fs::path SampleLog::csvPath(const std::string& baseName) const { return folder_ / pathFromUtf8(baseName + ".csv"); }

std::optional<int> SampleLog::freeNameCounter(const std::string& baseName) const {
  for (int counter = 0; counter <= kLastCounter; ++counter) {
    const std::string name = counter == 0 ? baseName : baseName + counterSuffix(counter);
    std::error_code ec;
    // A link counts as taken, even one that leads nowhere.
    const fs::file_status status = fs::symlink_status(csvPath(name), ec);
    if (!fs::status_known(status)) return std::nullopt;
    if (!fs::exists(status)) return counter;
  }
  return std::nullopt;
}

void SampleLog::showError() { prompter_.reportError(kErrorText, kAppTitle); }

}  // namespace kelvora
