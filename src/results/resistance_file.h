#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/test_options.h"

namespace kelvora {

// One pulse of an internal-resistance file (files/resistance_format.h).
struct RecordedPulse {
  std::string date;     // "YYYY/MM/DD"
  std::string clock;    // "hh:mm:ss"
  std::string elapsed;  // the test clock's "h:mm:ss"
  double amps1 = 0;
  double volts1 = 0;
  double amps2 = 0;
  double volts2 = 0;
  double milliohm = 0;

  bool operator==(const RecordedPulse&) const = default;
};

// Reads one pulse line (without its line end; all its columns are ASCII). False with the column and
// the reason in why when it cannot be read.
bool parseResistanceLine(std::string_view line, RecordedPulse& out, std::string& why);

// What a test's internal-resistance file gave when it was read back.
struct ResistanceFileReading {
  std::string path;                     // "<base>_IR.csv", UTF-8
  bool read = false;                    // the file is there, begins with the resistance header and is this test's
  std::vector<RecordedPulse> pulses;    // the readable lines of this test, in file order
  ResistanceFigures figures;            // first, last and mean of those pulses
  std::uint64_t skippedLines = 0;
  // The start ("YYYY/MM/DD hh:mm:ss") of another test that the file names on its
  // second line: none of its pulses are this test's, and read is false.
  std::string otherTest;
  // A file without the test's line (written before files named their test) is
  // taken as this test's, but its pulses from before the test's start are left out.
  bool named = false;  // the file names this test
  std::uint64_t earlierPulses = 0;
};

// Whether a line (CP932, without line end) is the IR file's header.
bool isResistanceHeader(std::string_view line);

// Reads the internal-resistance file beside a sample file whose first data line
// is at startStamp: CP932 text, the resistance header first, the test's line,
// then a line per pulse. No file is no pulse and no message: a test without
// pulses writes none. A file that is not one (its first line is not the header,
// a folder) or that names another test is reported on err and gives no figures;
// a line that cannot be read, or a pulse from before the start, is reported with
// its number and left out.
ResistanceFileReading readResistanceFile(const std::string& samplePath, std::string_view startStamp, std::ostream& err);

}  // namespace kelvora
