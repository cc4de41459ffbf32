#include "report/core/sample_file.h"

#include <fstream>

#include "core/numbers.h"
#include "files/text_encoding.h"
#include "report/core/line_reader.h"
#include "report/core/problem_log.h"
#include "report/core/sample_line.h"

namespace kelvora::report {
namespace {

// Sample lines are under a hundred bytes; anything far longer is not one.
constexpr std::size_t kMaxLineLength = 1024;

bool isSampleHeader(const LineReader::Line& line) {
  if (line.tooLong) return false;
  const auto utf8 = cp932ToUtf8(line.text);
  return utf8 && *utf8 == sampleHeader();
}

void noteInterval(Interval interval, std::uint64_t lineNumber, ProblemLog& log) {
  if (interval == Interval::ElapsedColumn)
    log.line(lineNumber, "date and time go back; the interval is taken from the elapsed column");
  else if (interval == Interval::NotCounted)
    log.line(lineNumber, "date, time and elapsed time go back; the interval is not counted");
}

}  // namespace

FileReport readSampleFile(const std::string& path, bool keepCurve, std::ostream& err) {
  FileReport report;
  report.path = path;
  ProblemLog log(err, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.file("cannot be opened");
    return report;
  }
  LineReader reader(in, kMaxLineLength);
  LineReader::Line line;
  if (!reader.next(line) || !isSampleHeader(line)) {
    log.file(reader.failed() ? "cannot be read" : "is not a Kelvora sample file (its first line is not the sample header)");
    return report;
  }

  SummaryBuilder builder;
  CurveBuffer curve;
  Sample sample;
  std::string why;
  while (reader.next(line)) {
    if (line.tooLong) {
      why = "longer than " + formatNumber(static_cast<std::int64_t>(kMaxLineLength), Pattern::Whole) + " bytes";
    } else if (!line.ended) {
      why = "a half line: the file stops before its line end";
    } else if (parseSampleLine(line.text, sample, why)) {
      noteInterval(builder.add(sample), line.number, log);
      if (keepCurve)
        curve.add({static_cast<double>(builder.countedSeconds()), sample.volts, sample.amps});
      continue;
    }
    log.line(line.number, why);
    ++report.skippedLines;
  }
  log.finish();
  if (reader.failed()) log.file("read error; the figures cover only the lines before it");
  if (builder.empty()) log.file("has no usable line");

  if (!builder.empty()) report.summary = builder.finish();
  if (keepCurve) report.curve = curve.points();
  return report;
}

}  // namespace kelvora::report
