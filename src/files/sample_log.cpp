#include "files/sample_log.h"

#include <system_error>
#include <utility>

#include "core/clock_helpers.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/sample_file_name.h"
#include "files/sample_format.h"
#include "files/sample_resume.h"
#include "files/test_files.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorText = "Error : fncCSV_SampleData_Save";
constexpr int kLastCounter = 999;

std::string counterSuffix(int counter) { return "_" + formatNumber(std::int64_t{counter}, Pattern::Digits3); }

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

// What the operator reads of a line that failed (kLineFailed) or reached a file
// left writable (kLineUnprotected).
std::string causeText(std::int16_t result, const std::error_code& cause) {
  if (result == kLineUnprotected) return "読み取り専用にできません（" + cause.message() + "）";
  return cause.message();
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

std::optional<std::string> SampleLog::startFile(Channel channel) {
  ChannelRun& run = state_.Run[channel];
  const std::string prefix = channelName(channel) + " : ";
  if (const std::optional<std::string> refusal = fileNameRefusal(run.FileName, folder_))
    return prefix + "ファイル名「" + run.FileName + "」では試験を開始できません。\n" + *refusal;
  // The gate as subSample_Save keeps it; the line is built before the file is
  // made, so its time of day is the second the gate let through.
  const std::int32_t daySec = fncTimer_DaySec(state_, clock_);
  const bool lineDue = daySec != run.LastSaveSec;
  const std::string text = lineDue ? fncCSV_SampleData_Line(channel) : std::string();
  std::optional<std::string> unprotected;
  if (const std::optional<FileFailure> failure = makeFile(run.FileName, channel, unprotected))
    return prefix + "ファイル「" + utf8FromPath(failure->file) + "」を作れないため、試験を開始できません。\n" +
           failure->cause;
  if (unprotected) showError(channel, csvPath(run.FileName), *unprotected);
  if (!lineDue) return std::nullopt;
  run.LastSaveSec = daySec;
  writeLine(run.FileName, channel, text);
  return std::nullopt;
}

void SampleLog::fncCSV_SampleData_Save(std::string& fileName, Channel channel) {
  // A name that could reach outside the program folder is refused like a name
  // the file system rejects.
  if (!isPlainFileName(fileName))
    return showError(channel, csvPath(fileName), fileNameRefusal(fileName, folder_).value_or(std::string()));
  // Built before the file is made: the name search and the header take time,
  // and the line's time of day is to be the second the gate let through.
  writeLine(fileName, channel, fncCSV_SampleData_Line(channel));
}

void SampleLog::writeLine(std::string& fileName, Channel channel, const std::string& text) {
  std::optional<std::string> unprotected;
  if (isFalse(state_.Run[channel].FileMade)) {
    if (const std::optional<FileFailure> failure = makeFile(fileName, channel, unprotected))
      return showError(channel, failure->file, failure->cause);
  }
  const fs::path file = csvPath(fileName);
  std::error_code cause;
  const std::int16_t line = append_(file, text, cause);
  // A line that reached the file is shown, as the report will read it.
  if (line != kLineFailed) {
    if (firstLines_[channel].empty()) firstLines_[channel] = text;
    // The line was built from this reading, in the same turn.
    lastVolts_[channel] = state_.Status[channel].pvVolt;
    for (SampleSink* sink : sinks_) sink->sampleLineWritten(channel, text);
  }
  if (line != kLineAppended) unprotected = causeText(line, cause);
  if (unprotected) showError(channel, file, *unprotected);
}

std::optional<SampleLog::FileFailure> SampleLog::makeFile(std::string& fileName, Channel channel,
                                                          std::optional<std::string>& unprotected) {
  std::error_code cause;
  const std::optional<int> counter = freeNameCounter(fileName, cause);
  if (!counter) {
    if (cause) return FileFailure{csvPath(fileName), cause.message()};
    return FileFailure{csvPath(fileName), "「" + fileName + "」から「" + fileName + counterSuffix(kLastCounter) +
                                              "」までの名前がすべて使われています。"};
  }
  if (*counter > 0) fileName += counterSuffix(*counter);
  // A header that reached the file makes the file, even one left writable: the
  // sample goes on into it, and so do the next ones, instead of each starting
  // yet another numbered file.
  const fs::path file = csvPath(fileName);
  const std::int16_t header = append_(file, sampleHeader(), cause);
  if (header == kLineFailed) return FileFailure{file, cause.message()};
  state_.Run[channel].FileMade = kTrue;
  if (header == kLineUnprotected) unprotected = causeText(header, cause);
  firstLines_[channel].clear();
  lastVolts_[channel].reset();
  for (SampleSink* sink : sinks_) sink->sampleFileStarted(channel, fileName);
  return std::nullopt;
}

void SampleLog::takeUpFile(Channel channel) {
  firstLines_[channel] = firstDataLine(csvPath(state_.Run[channel].FileName)).value_or(std::string());
  lastVolts_[channel].reset();
}

std::string SampleLog::fncCSV_SampleData_Line(Channel channel) const {
  const ChannelRun& run = state_.Run[channel];
  const DeviceStatus& status = state_.Status[channel];
  const TimeRecord now = clock_.localNow();
  const std::string* mode = tableEntry(state_.Tables.ModeName, status.TestMode);

  std::string line;
  line.reserve(96);
  line += sampleStamp(now);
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

fs::path SampleLog::csvPath(const std::string& baseName) const { return sampleFilePath(folder_, baseName); }

std::optional<int> SampleLog::freeNameCounter(const std::string& baseName, std::error_code& cause) const {
  for (int counter = 0; counter <= kLastCounter; ++counter) {
    const std::string name = counter == 0 ? baseName : baseName + counterSuffix(counter);
    // A link counts as taken, even one that leads nowhere.
    const fs::file_status status = fs::symlink_status(csvPath(name), cause);
    if (!fs::status_known(status)) return std::nullopt;
    cause.clear();
    if (!fs::exists(status)) return counter;
  }
  return std::nullopt;
}

void SampleLog::showError(Channel channel, const fs::path& file, const std::string& cause) {
  prompter_.reportError(sampleErrorText(channel, file, cause), kAppTitle);
}

std::string sampleErrorText(Channel channel, const fs::path& file, const std::string& cause) {
  return std::string(kErrorText) + "\n" + channelName(channel) + " : " + utf8FromPath(file) + "\n" + cause;
}

}  // namespace kelvora
