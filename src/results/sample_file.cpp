#include "results/sample_file.h"

#include <filesystem>
#include <fstream>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/run_results.h"
#include "files/sample_format.h"
#include "files/sample_resume.h"
#include "files/text_encoding.h"
#include "results/line_reader.h"
#include "results/problem_log.h"
#include "results/regular_file.h"
#include "results/resistance_file.h"
#include "results/run_figures.h"
#include "results/steps_file.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

// Sample lines are under a hundred bytes; anything far longer is not one.
constexpr std::size_t kMaxLineLength = 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The header line as the file holds it, in CP932.
bool isHeader(std::string_view text) {
  static const std::string header = *utf8ToCp932(sampleHeader());
  return text == header;
}

// What is wrong with the first line of a file, or nothing when it is the header.
std::optional<std::string> headerProblem(bool gotLine, const LineReader::Line& line, const LineReader& reader) {
  if (reader.failed()) return "cannot be read";
  if (!gotLine) return "is empty";
  if (!line.tooLong) {
    if (isHeader(line.text)) return std::nullopt;
    if (line.text.starts_with(kUtf8Bom) && line.text.substr(kUtf8Bom.size()) == sampleHeader())
      return "is a sample file saved again as UTF-8 with a byte-order mark; Kelvora writes and reads them in Shift_JIS "
             "(CP932): use the file as Kelvora wrote it";
    if (line.text == sampleHeader())
      return "is a sample file saved again as UTF-8; Kelvora writes and reads them in Shift_JIS (CP932): use the file "
             "as Kelvora wrote it";
  }
  return "is not a Kelvora sample file (its first line is not the sample header)";
}

// The text of a line before its second comma: the date and time columns.
std::string firstTwoColumns(std::string_view text) {
  const std::size_t first = text.find(',');
  return std::string(text.substr(0, first == std::string_view::npos ? first : text.find(',', first + 1)));
}

// The lines of the file after which the program was away, as its test's line in
// the results file beside it notes them; none without one.
std::vector<std::string> awayNoted(const fs::path& file) {
  std::vector<std::string> stamps;
  const std::optional<std::string> first = firstLineStamp(file);
  if (!first) return stamps;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (const auto result = RunResults(folder).find(utf8FromPath(file.filename()), *first))
    for (const AwayStretch& away : result->away) stamps.push_back(away.from);
  return stamps;
}

}  // namespace

FileReport readSampleFile(const std::string& path, bool keepCurve, std::ostream& err) {
  FileReport report;
  report.path = path;
  ProblemLog log(err, path);
  const fs::path file = pathFromUtf8(path);
  if (const auto why = notARegularFile(file, "a sample file", "sample files")) {
    log.file(*why);
    return report;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log.file("cannot be opened");
    return report;
  }
  LineReader reader(in, kMaxLineLength);
  LineReader::Line line;
  const bool gotLine = reader.next(line);
  if (gotLine && !line.tooLong && isResistanceHeader(line.text)) {
    log.file("is the internal-resistance file of a sample file, read with it; left out as a file of its own");
    report.isCompanionFile = true;
    return report;
  }
  if (gotLine && !line.tooLong && isStepsHeader(line.text)) {
    log.file("is the step file of a sample file, read with it; left out as a file of its own");
    report.isCompanionFile = true;
    return report;
  }
  if (const auto why = headerProblem(gotLine, line, reader)) {
    log.file(*why);
    return report;
  }

  RunFigures figures(keepCurve);
  figures.setAwayAfter(awayNoted(file));
  std::uint64_t dataLines = 0;
  Interval interval = Interval::First;
  std::string why;
  // A line whose date, time and elapsed time all go back is a program taken up
  // again with its clock set back, when the lines after it run on in order;
  // lines that keep going back are out of time order.
  std::uint64_t backAtLine = 0;
  const auto noteBack = [&] {
    if (backAtLine != 0)
      log.line(backAtLine,
               "date, time and elapsed time go back: the program was taken up again with its clock set back; "
               "the interval counts nothing");
    backAtLine = 0;
  };
  while (reader.next(line)) {
    if (++dataLines == 1) report.firstStamp = firstTwoColumns(line.text);
    if (line.tooLong) {
      why = "longer than " + formatNumber(static_cast<std::int64_t>(kMaxLineLength), Pattern::Whole) + " bytes";
    } else if (!line.ended) {
      why = "a half line: the file stops before its line end";
    } else if (isHeader(line.text)) {
      why = "a second sample header: the lines of another test follow (were two files joined?); the line is left out";
    } else if (figures.addLine(line.text, interval, why)) {
      if (interval == Interval::NotCounted && backAtLine != 0) {
        log.lastLine(backAtLine,
                     "date, time and elapsed time go back: the lines are not in time order, so the file is not summed");
        report.timeBackAtLine = backAtLine;
        backAtLine = 0;
        break;
      }
      noteBack();
      if (interval == Interval::NotCounted) backAtLine = line.number;
      if (interval == Interval::ElapsedColumn)
        log.line(line.number, "date and time go back; the interval is taken from the elapsed column");
      continue;
    }
    log.line(line.number, why);
    ++report.skippedLines;
  }
  noteBack();
  log.finish();
  if (report.timeBackAtLine != 0) return report;
  if (reader.failed()) log.file("read error; the figures cover only the lines before it");
  if (figures.empty()) log.file(dataLines == 0 ? "has its header but no data line" : "has no usable line");

  if (!figures.empty()) report.summary = figures.summary();
  if (keepCurve) report.curve = figures.curve();
  return report;
}

}  // namespace kelvora
