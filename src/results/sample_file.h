#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "results/cell_grading.h"
#include "results/curve_envelope.h"
#include "results/pulse_map.h"
#include "results/run_summary.h"

namespace kelvora {

struct FileReport {
  std::string path;
  std::optional<RunSummary> summary;  // none when the file has no usable line
  CurveEnvelope curve;                // filled only when asked for
  std::uint64_t skippedLines = 0;     // data lines that could not be read or were left out
  // The line at which date, time and elapsed time all went back; 0 when they never
  // did. The lines are then out of time order and the file gets no summary.
  std::uint64_t timeBackAtLine = 0;
  // The date and time of the first data line as they stand, "YYYY/MM/DD,hh:mm:ss":
  // the stamp the results file knows the test by. Empty without a data line.
  std::string firstStamp{};
  // The file is an internal-resistance or step file (given with a folder's
  // *.csv): it is read with its sample file, and left out as a file of its own.
  bool isCompanionFile = false;
  // The test's internal resistance, end and grade: filled by readCellGrading
  // for a file with a summary, not by readSampleFile.
  CellGrading grading{};
  // The steps of a test run by a program and their pulse map: filled by the
  // report for a file with a summary; read is false without a step file.
  StepsReading steps{};
  std::vector<PulseMapPoint> pulseMap{};
};

// Reads one sample file: CP932 text, the Kelvora header first, then data lines.
// path is UTF-8 text on every platform (a Japanese file name reads on Windows too).
// Only regular files are read, and a file whose first line is not the header is
// refused after that line; an empty file, a sample file saved again as UTF-8 and
// a foreign file each get their own message on err. Every data line that cannot
// be read is reported on err with its line number and skipped; the integration
// bridges it from the line before to the line after. A second header (two files
// joined) is such a line, with its own message. A line whose date, time and
// elapsed time all go back is a program taken up again with its clock set back
// when the next line runs on: the interval counts nothing and is named in the
// summary's away. Two such lines in a row end the reading: the lines are out of
// time order, and the file is refused with the first named. The stretches the
// results file beside it notes as the program's time away count nothing either.
// Memory stays bounded by one line and, with keepCurve, by the curve envelope.
FileReport readSampleFile(const std::string& path, bool keepCurve, std::ostream& err);

}  // namespace kelvora
