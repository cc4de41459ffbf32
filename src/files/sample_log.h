#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "files/file_line_append.h"
#include "files/sample_sink.h"

namespace kelvora {

// The per-test CSV sample files in the program folder.
class SampleLog {
 public:
  // How a line reaches its file: appendLineWithCause, or a stand-in that shows
  // what the log does with a result the file system rarely gives.
  // The system's reason of a failure goes to its error_code.
  using LineAppend = std::function<std::int16_t(const std::filesystem::path&, std::string_view, std::error_code&)>;

  SampleLog(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
            LineAppend append = appendLineWithCause);

  // Each sink is told of every file made and every line written, in the order
  // they were added; none by default.
  void addSink(SampleSink& sink) { sinks_.push_back(&sink); }

  // The first data line (without line end) of the channel's test's file as it
  // reached the file, or as the file held it when the test was taken up again;
  // empty while the file has none. What names the test in the journal, its
  // results line and the history.
  const std::string& firstLine(Channel channel) const { return firstLines_[channel]; }
  // The voltage of the latest line of the channel's test that reached its file;
  // nothing before its first line, and for a test taken up again before the
  // first line it writes.
  std::optional<double> lastLineVolt(Channel channel) const { return lastVolts_[channel]; }
  // A test taken up again goes on into its file, made already (FileName): its
  // first data line is read from it.
  void takeUpFile(Channel channel);

  // The sample gate: at most one line per channel per second of the (UTC) day.
  void subSample_Save(Channel channel);

  // Makes a starting test's file (the free name, then the header) and writes its
  // first line when the sample gate lets one through, as subSample_Save would.
  // Returns the box's text when the test cannot start: its name is refused
  // (fileNameRefusal) or its file could not be made, with the system's cause;
  // nothing once the file stands.
  std::optional<std::string> startFile(Channel channel);

  // Creates the file on the first sample of a test, then appends one data line.
  // fileName is the channel's FileName, which gains the _nnn suffix when taken.
  // Every failure is reported in the error box, which never blocks; the sample
  // is then lost. A line that reached its file but left it writable is kept.
  void fncCSV_SampleData_Save(std::string& fileName, Channel channel);
  // The data line of a channel, without line end.
  std::string fncCSV_SampleData_Line(Channel channel) const;

 private:
  // A file that could not be made or written, and the system's reason.
  struct FileFailure {
    std::filesystem::path file;
    std::string cause;
  };
  std::filesystem::path csvPath(const std::string& baseName) const;
  // The counter of the first free name (0 for the plain name, 1..999 for the
  // numbered ones); nothing when all are taken or a name cannot be examined.
  std::optional<int> freeNameCounter(const std::string& baseName, std::error_code& cause) const;
  // Finds the free name (fileName gains its suffix) and writes the header.
  // `unprotected` gets the cause of a header that reached a file left writable.
  std::optional<FileFailure> makeFile(std::string& fileName, Channel channel, std::optional<std::string>& unprotected);
  // Appends the line, making the file first when the test has none yet.
  void writeLine(std::string& fileName, Channel channel, const std::string& text);
  void showError(Channel channel, const std::filesystem::path& file, const std::string& cause);

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
  LineAppend append_;
  std::vector<SampleSink*> sinks_;
  PerChannel<std::string> firstLines_;
  PerChannel<std::optional<double>> lastVolts_;
};

// The sample procedure's error box: "Error : fncCSV_SampleData_Save", then the
// channel and the file, then the system's cause. One failure gives one text, so
// the box of a failure that repeats only counts it.
std::string sampleErrorText(Channel channel, const std::filesystem::path& file, const std::string& cause);

}  // namespace kelvora
