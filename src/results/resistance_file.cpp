#include "results/companion_file.h"
#include "results/resistance_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/calendar.h"
#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/resistance_format.h"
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

constexpr std::size_t kColumns = 8;

enum Column { kDate, kClock, kElapsed, kAmps1, kVolts1, kAmps2, kVolts2, kMilliohm };

bool fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// "column 4 (電流1[A]) " and what is wrong with it, the name taken from the header.
std::string columnProblem(std::size_t column, std::string_view what) {
  std::string_view names = kResistanceHeader;
  for (std::size_t i = 0; i < column; ++i) names.remove_prefix(names.find(',') + 1);
  return "column " + formatNumber(static_cast<std::int64_t>(column) + 1, Pattern::Whole) + " (" +
         std::string(names.substr(0, names.find(','))) + ") " + std::string(what);
}

}  // namespace

bool parseResistanceLine(std::string_view line, RecordedPulse& out, std::string& why) {
  std::array<std::string_view, kColumns> fields;
  const std::size_t count = splitColumns(line, fields);
  if (count != kColumns)
    return fail(why, formatNumber(static_cast<std::int64_t>(count), Pattern::Whole) +
                         (count == 1 ? " column" : " columns") + " instead of 8");
  int date[3];
  int clock[3];
  if (!splitFixed(fields[kDate], '/', 4, date) || !isRealDate(date[0], date[1], date[2]))
    return fail(why, columnProblem(kDate, "is no date YYYY/MM/DD"));
  if (!splitFixed(fields[kClock], ':', 2, clock) || !isTimeOfDay(clock[0], clock[1], clock[2]))
    return fail(why, columnProblem(kClock, "is no time of day hh:mm:ss"));
  if (!elapsedSeconds(fields[kElapsed])) return fail(why, columnProblem(kElapsed, "is not h:mm:ss"));
  double* const values[] = {&out.amps1, &out.volts1, &out.amps2, &out.volts2, &out.milliohm};
  for (std::size_t c = kAmps1; c <= kMilliohm; ++c) {
    double& value = *values[c - kAmps1];
    if (!parseDecimal(fields[c], value) || !std::isfinite(value) || std::fabs(value) > kValueLimit)
      return fail(why, columnProblem(c, "is no number in range"));
  }
  out.date = fields[kDate];
  out.clock = fields[kClock];
  out.elapsed = fields[kElapsed];
  return true;
}

bool isResistanceHeader(std::string_view line) {
  static const std::string header = *utf8ToCp932(kResistanceHeader);
  return line == header;
}

ResistanceFileReading readResistanceFile(const std::string& samplePath, std::string_view startStamp,
                                         std::ostream& err) {
  ResistanceFileReading result;
  result.path = resistancePathOf(samplePath);
  ProblemLog log(err, result.path);
  CompanionFile file;
  if (!file.open(pathFromUtf8(result.path),
                 {"an internal-resistance file", "internal-resistance files", "the resistance header",
                  "a Kelvora internal-resistance file"},
                 kResistanceHeader, log))
    return result;
  LineReader& reader = file.lines();
  LineReader::Line line;
  result.read = true;
  static const std::string label = *utf8ToCp932(kResistanceStartLabel);
  RecordedPulse pulse;
  std::string why;
  while (reader.next(line)) {
    if (line.number == 2 && line.ended && line.text.starts_with(label)) {
      const std::string_view named = std::string_view(line.text).substr(label.size());
      if (named != startStamp) {
        result.otherTest = named;
        std::replace(result.otherTest.begin(), result.otherTest.end(), ',', ' ');
        result.read = false;
        log.file("is the file of another test (started " + result.otherTest + "), not of this one; it is left out");
        return result;
      }
      result.named = true;
      continue;
    }
    if (const auto incomplete = incompleteLine(line)) {
      why = *incomplete;
    } else if (parseResistanceLine(line.text, pulse, why)) {
      if (!result.named && pulse.date + ',' + pulse.clock < startStamp) {
        log.line(line.number, "a pulse from before this test began; left out");
        ++result.earlierPulses;
        continue;
      }
      result.figures.add(pulse.milliohm);
      result.pulses.push_back(pulse);
      continue;
    }
    log.line(line.number, why);
    ++result.skippedLines;
  }
  log.finish();
  if (reader.failed()) log.file("read error; the figures cover only the lines before it");
  return result;
}

}  // namespace kelvora
