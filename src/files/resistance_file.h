#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "files/file_line_append.h"

namespace kelvora {

// One internal-resistance pulse as its file line shows it.
struct ResistanceReading {
  TimeRecord at;        // local time of the last reading at I2
  std::string elapsed;  // the test clock's text then
  double amps1 = 0;
  double volts1 = 0;
  double amps2 = 0;
  double volts2 = 0;
  double milliohm = 0;
};

// The line of a pulse in the file's format (files/resistance_format.h), without line end.
std::string resistanceLine(const ResistanceReading& reading);

// The internal-resistance file of one channel's test, "<base>_IR.csv" in the
// program folder, written a line at a time through fncFile_LineAppend (CP932,
// CR LF, read-only between writes); its second line names the test by its
// sample file's first-line stamp. A file of that name that is there at the
// test's first pulse and does not start with the header is someone else's: it
// is never written to for that test. One that does but names another test (or
// none, as files of earlier versions) is that test's: it is moved aside as
// "<base>_IR.csv.other-test-started-YYYYMMDD-hhmmss" (its test's start) or,
// without a start, "...other-test-kept-YYYYMMDD-hhmmss" (the pulse's time), and
// this test's file is made anew.
class ResistanceLog {
 public:
  using LineAppend = std::function<std::int16_t(const std::filesystem::path&, std::string_view)>;
  enum class Result {
    Written,
    Refused,  // the file is someone else's; said for the test's first pulse only
    Skipped,  // the same, for each later pulse
    Failed,   // the line did not reach the file, or the file was left writable, or the
              // sample file has no first line to name the test by
  };

  explicit ResistanceLog(std::filesystem::path programFolder, LineAppend append = fncFile_LineAppend);

  // A new test writes into the file of its sample file's base name; the file is
  // judged again at its first pulse.
  void begin(const std::string& sampleBaseName);
  Result add(const ResistanceReading& reading);
  // The resistances the file holds already, oldest first, so that a test taken
  // up again goes on with its figures. None when the file is not there or not
  // this test's.
  std::vector<double> readBack() const;

  std::filesystem::path path() const;

 private:
  enum class Judged { NotYet, Ours, Foreign };
  Judged judge(const std::string& stamp, const TimeRecord& now) const;
  // The sample file's first-line stamp; nothing while it has no data line.
  std::optional<std::string> testStamp() const;

  std::filesystem::path folder_;
  LineAppend append_;
  std::string baseName_;
  std::string fileName_;
  Judged judged_ = Judged::NotYet;
};

}  // namespace kelvora
