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
#include "core/step_program.h"
#include "files/file_line_append.h"
#include "files/steps_format.h"

namespace kelvora {

// One step as it ran, a line of the steps file.
struct StepRecord {
  std::int32_t number = 0;  // 1, 2, 3 ... in the order the steps ran
  std::string label;
  StepKind kind = StepKind::CC;
  double setpoint = 0;  // as pushed: A (cc, pulse), W (cp), Ω (cr); none for a rest
  std::string start;    // local time "YYYY/MM/DD hh:mm:ss"
  std::string end;
  std::int64_t seconds = 0;
  std::string endText;  // the end that was met
  double ampHours = 0;
  double wattHours = 0;
  double testAmpHours = 0;  // the test's at the step's end
  double startVolt = 0;
  double endVolt = 0;
  std::optional<double> milliohm;  // a pulse's resistance, when it measured one
};

// The line of a step in the steps file's format, without line end.
std::string stepLine(const StepRecord& record);

// The steps file of one channel's test, "<base>_steps.csv" beside its sample
// file, written as the sample file is: a line at a time (CP932, CR LF, read-only
// between writes). Made with its header at the test's start; a file of that
// name found then belongs to no running test and is moved aside
// ("<base>_steps.csv.other-test-kept-YYYYMMDD-hhmmss"). A test taken up again
// goes on into its file, or makes it anew when it is gone.
class StepFile {
 public:
  using LineAppend = std::function<std::int16_t(const std::filesystem::path&, std::string_view, std::error_code&)>;

  explicit StepFile(std::filesystem::path programFolder, LineAppend append = appendLineWithCause);

  // The system's cause of a failure; nothing once the line stands.
  std::optional<std::string> begin(const std::string& sampleBaseName, const TimeRecord& now);
  std::optional<std::string> resume(const std::string& sampleBaseName);
  std::optional<std::string> add(const StepRecord& record);
  // The ステップ時間 of each step the file holds, in seconds, first to last: a
  // test taken up again marks its earlier step changes from them. A line
  // without a readable one ends the list.
  std::vector<std::int64_t> durations() const;

  std::filesystem::path path() const;

 private:
  std::optional<std::string> append(std::string_view line);

  std::filesystem::path folder_;
  LineAppend append_;
  std::string fileName_;
  bool headerOwed_ = false;
};

}  // namespace kelvora
