/*
 * Reads the step table kept beside a sample file and maps step kinds to their words and units.
 * readStepsFile derives the path, has CompanionFile open it against the expected header, then
 * passes the complete lines to parseStepLine. A line that parses joins the result; one that does
 * not is logged with its number and counted, and reading goes on. Labels and end reasons are CP932
 * in the file and UTF-8 in the StepRun.
 */
#include "results/companion_file.h"
#include "results/steps_file.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/calendar.h"
#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/steps_format.h"
#include "files/test_files.h"
#include "files/text_encoding.h"
#include "results/line_fields.h"
#include "results/line_reader.h"
#include "results/problem_log.h"
#include "results/regular_file.h"
#include "results/sample_line.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;


// The values index the split fields, so their order is that of the columns in the file. kAh to
// kEndVolts must stay together, because parseStepLine walks them as a range.
enum Column {
  kNumber,
  kLabel,
  kKind,
  kSetpoint,
  kStart,
  kEnd,
  kStepTime,
  kEndMet,
  kAh,
  kWh,
  kTestAh,
  kStartVolts,
  kEndVolts,
  kRestVolts,
  kMilliohm
};

bool fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// "column 9 (容量[Ah]) " and what is wrong with it, the name taken from the header.
std::string columnProblem(std::size_t column, std::string_view what) {
  // Drops one name and its comma per column passed: for kAh, index 8, eight names go and the ninth
  // is shown.
  std::string_view names = kStepsHeader;
  for (std::size_t i = 0; i < column; ++i) names.remove_prefix(names.find(',') + 1);
  return "column " + formatNumber(static_cast<std::int64_t>(column) + 1, Pattern::Whole) + " (" +
         std::string(names.substr(0, names.find(','))) + ") " + std::string(what);
}

bool isStamp(std::string_view text) {
  int date[3];
  int clock[3];
  // The length test comes first, so the cuts at 10 and 11 stay inside the text: 10 characters of
  // date, a space and 8 of clock make 19.
  return text.size() == 19 && text[10] == ' ' && splitFixed(text.substr(0, 10), '/', 4, date) &&
         isRealDate(date[0], date[1], date[2]) && splitFixed(text.substr(11), ':', 2, clock) &&
         isTimeOfDay(clock[0], clock[1], clock[2]);
}

bool readNumber(std::string_view text, double& value) {
  return parseDecimal(text, value) && std::isfinite(value) && std::fabs(value) <= kValueLimit;
}

// A word's position in kStepKindWords is its StepKind value, so both lists must keep one order.
std::optional<StepKind> kindOf(std::string_view word) {
  for (std::size_t i = 0; i < kStepKindWords.size(); ++i)
    if (kStepKindWords[i] == word) return static_cast<StepKind>(i);
  return std::nullopt;
}

}  // namespace

std::string_view stepKindWord(StepKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  // A kind past the end of the word list gets its word here; kindOf cannot return such a kind.
  return i < kStepKindWords.size() ? kStepKindWords[i] : "loop";
}

std::string_view stepSetpointUnit(StepKind kind) {
  switch (kind) {
    case StepKind::CC:
    case StepKind::Pulse: return "A";
    case StepKind::CP: return "W";
    case StepKind::CR: return "Ω";
    case StepKind::Rest:
    case StepKind::Loop: break;
  }
  return "";
}

bool parseStepLine(std::string_view line, StepRun& out, std::string& why) {
  std::array<std::string_view, kStepsColumnCount> fields;
  const std::size_t count = splitColumns(line, fields);
  if (count != kStepsColumnCount)
    return fail(why, formatNumber(static_cast<std::int64_t>(count), Pattern::Whole) +
                         (count == 1 ? " column" : " columns") + " instead of 15");
  // Filled apart from out, so a refused line leaves the caller's StepRun as it was.
  StepRun run;
  double number = 0;
  // Whole numbers from 1 to kValueLimit pass, so 0 and 2.5 are refused and the cast below loses
  // nothing.
  if (!parseDecimal(fields[kNumber], number) || number < 1 || number != std::floor(number) || number > kValueLimit)
    return fail(why, columnProblem(kNumber, "is no step number"));
  run.number = static_cast<std::int64_t>(number);
  const std::optional<std::string> label = cp932ToUtf8(fields[kLabel]);
  if (!label) return fail(why, columnProblem(kLabel, "is no Shift_JIS text"));
  run.label = *label;
  const std::optional<StepKind> kind = kindOf(fields[kKind]);
  if (!kind) return fail(why, columnProblem(kKind, "is none of cc, cp, cr, rest, pulse"));
  run.kind = *kind;
  if (run.kind == StepKind::Rest) {
    if (!fields[kSetpoint].empty()) return fail(why, columnProblem(kSetpoint, "is not empty for a rest"));
  } else {
    double setpoint = 0;
    if (!readNumber(fields[kSetpoint], setpoint) || setpoint < 0)
      return fail(why, columnProblem(kSetpoint, "is no number in range"));
    run.setpoint = setpoint;
  }
  for (const Column c : {kStart, kEnd})
    if (!isStamp(fields[c])) return fail(why, columnProblem(c, "is no date and time YYYY/MM/DD hh:mm:ss"));
  run.start = fields[kStart];
  run.end = fields[kEnd];
  const std::optional<std::int64_t> seconds = elapsedSeconds(fields[kStepTime]);
  // The comparison refuses a bare "0" whatever elapsedSeconds makes of it.
  if (!seconds || fields[kStepTime] == "0") return fail(why, columnProblem(kStepTime, "is not h:mm:ss"));
  run.seconds = *seconds;
  const std::optional<std::string> endMet = cp932ToUtf8(fields[kEndMet]);
  if (!endMet || endMet->empty()) return fail(why, columnProblem(kEndMet, "names no end"));
  run.endMet = *endMet;
  // Same order as the columns from kAh on: kEndVolts is 12, less kAh at 8 gives index 4, the last
  // pointer.
  double* const values[] = {&run.ah, &run.wh, &run.testAh, &run.startVolts, &run.endVolts};
  for (std::size_t c = kAh; c <= kEndVolts; ++c)
    if (!readNumber(fields[c], *values[c - kAh])) return fail(why, columnProblem(c, "is no number in range"));
  // An empty field succeeds and leaves the value unset, which keeps it apart from a measured 0.
  const auto optional = [&](Column c, std::optional<double>& value) {
    if (fields[c].empty()) return true;
    double v = 0;
    if (!readNumber(fields[c], v)) return false;
    value = v;
    return true;
  };
  if (!optional(kRestVolts, run.restVolts)) return fail(why, columnProblem(kRestVolts, "is no number in range"));
  if (!optional(kMilliohm, run.milliohm)) return fail(why, columnProblem(kMilliohm, "is no number in range"));
  out = std::move(run);
  return true;
}

bool isStepsHeader(std::string_view line) {
  static const std::string header = *utf8ToCp932(kStepsHeader);
  return line == header;
}

StepsReading readStepsFile(const std::string& samplePath, std::ostream& err) {
  StepsReading result;
  result.path = stepsPathOf(samplePath);
  ProblemLog log(err, result.path);
  CompanionFile file;
  if (!file.open(pathFromUtf8(result.path), {"a step file", "step files", "the steps header", "a Kelvora step file"},
                 kStepsHeader, log))
    return result;
  LineReader& reader = file.lines();
  LineReader::Line line;
  // Set before the step lines are read: a file with just its header counts as read, with no steps.
  result.read = true;
  StepRun run;
  std::string why;
  while (reader.next(line)) {
    if (const auto incomplete = incompleteLine(line)) {
      why = *incomplete;
    } else if (parseStepLine(line.text, run, why)) {
      result.steps.push_back(run);
      continue;
    }
    log.line(line.number, why);
    ++result.skippedLines;
  }
  log.finish();
  // The steps gathered before the error are still returned, with read left true.
  if (reader.failed()) log.file("read error; the table holds only the lines before it");
  return result;
}

}  // namespace kelvora
