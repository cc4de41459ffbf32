#include "files/step_file.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "core/numbers.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/tabbed_fields.h"
#include "files/test_files.h"
#include "files/unreadable_copy.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// A loop makes no line; the other kinds are named in StepKind's order.
std::string_view kindWord(StepKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kStepKindWords.size() ? kStepKindWords[index] : std::string_view("loop");
}

std::string setpointText(StepKind kind, double value) {
  switch (kind) {
    case StepKind::CC:
    case StepKind::Pulse: return formatNumber(value, Pattern::Fixed3);
    case StepKind::CP: return formatNumber(value, Pattern::Fixed1);
    case StepKind::CR: return formatNumber(value, Pattern::Fixed2);
    case StepKind::Rest:
    case StepKind::Loop: break;
  }
  return {};
}

std::string volts(double v) { return formatNumber(v, Pattern::Fixed3); }

// ステップ時間, the seventh column.
constexpr int kDurationColumn = 6;

// A text of the operator's as one column: a comma would split it, a line end the line.
std::string columnText(std::string_view text) {
  std::string column;
  for (char c : text) {
    if (c == ',') {
      column += "，";
    } else {
      column += c == '\r' || c == '\n' ? ' ' : c;
    }
  }
  return column;
}

}  // namespace

std::string stepLine(const StepRecord& r) {
  std::string line = formatNumber(std::int64_t{r.number}, Pattern::Whole);
  line += ',' + columnText(r.label);
  line += ',';
  line += kindWord(r.kind);
  line += ',' + setpointText(r.kind, r.setpoint);
  line += ',' + r.start;
  line += ',' + r.end;
  line += ',' + durationText(r.seconds);
  line += ',' + columnText(r.endText);
  line += ',' + formatDecimals(r.ampHours, 5);
  line += ',' + formatDecimals(r.wattHours, 4);
  line += ',' + formatDecimals(r.testAmpHours, 5);
  line += ',' + volts(r.startVolt);
  line += ',' + volts(r.endVolt);
  line += ',' + (r.kind == StepKind::Rest ? volts(r.endVolt) : std::string());
  line += ',' + (r.kind == StepKind::Pulse && r.milliohm ? formatNumber(*r.milliohm, Pattern::Fixed2) : std::string());
  return line;
}

StepFile::StepFile(fs::path programFolder, LineAppend append)
    : folder_(std::move(programFolder)), append_(std::move(append)) {}

fs::path StepFile::path() const { return folder_ / pathFromUtf8(fileName_); }

std::optional<std::string> StepFile::begin(const std::string& sampleBaseName, const TimeRecord& now) {
  fileName_ = stepsFileName(sampleBaseName);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path(), ec)) && !keepAside(path(), "other-test-kept-" + keptNameStamp(now)))
    return "ファイルを別名にできません";
  headerOwed_ = true;
  return append({});
}

std::optional<std::string> StepFile::resume(const std::string& sampleBaseName) {
  fileName_ = stepsFileName(sampleBaseName);
  std::error_code ec;
  headerOwed_ = !fs::exists(fs::symlink_status(path(), ec));
  return headerOwed_ ? append({}) : std::nullopt;
}

std::vector<std::int64_t> StepFile::durations() const {
  std::vector<std::int64_t> seconds;
  std::ifstream in(path(), std::ios::binary);
  std::string line;
  // A CP932 text's second bytes are never a comma: the columns split on the bytes.
  for (bool header = true; std::getline(in, line); header = false) {
    if (header) continue;
    std::string_view rest = line;
    for (int column = 0; column < kDurationColumn && !rest.empty(); ++column)
      rest.remove_prefix(std::min(rest.find(','), rest.size() - 1) + 1);
    const std::string_view text = rest.substr(0, rest.find(','));
    const std::size_t first = text.find(':');
    const std::size_t second = text.rfind(':');
    if (first == std::string_view::npos || second != first + 3) break;
    const auto hours = wholeIn(text.substr(0, first), 0, INT32_MAX);
    const auto minutes = wholeIn(text.substr(first + 1, 2), 0, 59);
    const auto secs = wholeIn(text.substr(second + 1), 0, 59);
    if (!hours || !minutes || !secs || text.size() != second + 3) break;
    seconds.push_back(*hours * 3600 + *minutes * 60 + *secs);
  }
  return seconds;
}

std::optional<std::string> StepFile::add(const StepRecord& record) { return append(stepLine(record)); }

// The header first while the file has none (one that could not be written at
// the start is tried again before each line).
std::optional<std::string> StepFile::append(std::string_view line) {
  std::error_code cause;
  if (headerOwed_) {
    const std::int16_t header = append_(path(), kStepsHeader, cause);
    if (header == kLineFailed) return cause.message();
    headerOwed_ = false;
    if (header == kLineUnprotected && line.empty()) return cause.message();
  }
  if (line.empty()) return std::nullopt;
  const std::int16_t written = append_(path(), line, cause);
  if (written != kLineAppended) return cause.message();
  return std::nullopt;
}

}  // namespace kelvora
