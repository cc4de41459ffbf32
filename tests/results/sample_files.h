#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/cell_grade.h"
#include "core/utf8_path.h"
#include "files/resistance_format.h"
#include "files/run_results.h"
#include "files/sample_format.h"
#include "files/test_files.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {

// A data line as Kelvora writes it, in UTF-8 (it is all ASCII).
inline std::string dataLine(const std::string& date, const std::string& clock, const std::string& elapsed,
                            const std::string& volts, const std::string& amps, const std::string& alarm = "0",
                            const std::string& endVolts = "10.000", const std::string& load = "ON") {
  return date + ',' + clock + ',' + elapsed + ',' + volts + ',' + endVolts + ",CC,2.000," + amps + ",6.30,25.2," +
         load + ',' + alarm;
}

// A test of `seconds` seconds as the program writes it from 10:00:00 on, a line
// a second: the start line at 0 A with the load still off, `waiting` more lines
// before the load comes on, then the load on at 1.000 A with the voltage
// falling. The test clock counts its first second at once, so its elapsed
// column runs a second ahead of the wall clock: the last line says
// seconds + 1.
inline std::vector<std::string> testClockRun(int seconds, int waiting) {
  const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  std::vector<std::string> lines;
  for (int t = 0; t <= seconds; ++t) {
    const int e = t + 1;
    const std::string elapsed = t == 0 ? "0" : std::to_string(e / 3600) + ':' + two(e / 60 % 60) + ':' + two(e % 60);
    const std::string clock = two(10 + t / 3600) + ':' + two(t / 60 % 60) + ':' + two(t % 60);
    const bool on = t > waiting;
    const int millivolts = 12600 - t * 2;
    const std::string volts =
        std::to_string(millivolts / 1000) + '.' + std::to_string(millivolts % 1000 + 1000).substr(1);
    lines.push_back(
        dataLine("2024/05/01", clock, elapsed, volts, on ? "1.000" : "0.000", "0", "10.000", on ? "ON" : "OFF"));
  }
  return lines;
}

// A pulse line of an internal-resistance file as the program writes it, its
// currents 1 A and 3 A.
inline std::string pulseLine(const std::string& clock, const std::string& elapsed, const std::string& milliohm) {
  return "2024/05/01," + clock + ',' + elapsed + ",1.000,12.345,3.000,12.245," + milliohm;
}

// The results file's line of a test of "<base>.csv" started at 2024/05/01 10:00:00
// that ended at its end voltage, as the program notes it; no criteria.
inline TestResult testResult(const std::string& base) {
  TestResult result;
  result.file = base + ".csv";
  result.startStamp = "2024/05/01,10:00:00";
  result.end = EndReason::Voltage;
  return result;
}

// A results line's criteria for a test that drew 2 Ah at some 11.5 V (23 Wh)
// and measured one 48 mΩ pulse, and the grade they give: each criterion alone
// decides, and a grade from the energy would pass where the capacity falls short.
struct CriteriaCase {
  const char* name;
  double ratedAh;
  double passPercent;
  double resistanceLimitMilliohm;
  Grade grade;
  friend std::ostream& operator<<(std::ostream& os, const CriteriaCase& c) { return os << c.name; }
};

inline const std::vector<CriteriaCase> kCriteriaCases{{"AllMet", 2.5, 80, 50, Grade::Pass},
                                                      {"CapacityShort", 3.0, 80, 50, Grade::Fail},
                                                      {"ResistanceOver", 2.5, 80, 40, Grade::Fail}};

// testResult(base) with the case's criteria and its one 48 mΩ pulse, and the
// figures the program counted for a file of 2 A over an hour at 11.5 V: 2 Ah,
// and an energy large enough to pass every case if it were taken for the capacity.
inline TestResult gradedResult(const std::string& base, const CriteriaCase& c) {
  TestResult result = testResult(base);
  result.capacityAh = 2.0;
  result.energyWh = 23.0;
  result.ratedAh = c.ratedAh;
  result.passPercent = c.passPercent;
  result.resistanceLimitMilliohm = c.resistanceLimitMilliohm;
  result.resistance.add(48.0);
  result.grade = c.grade;
  return result;
}

// Writes sample files into a fresh folder of its own: the CP932 header, then
// the given lines, each ended by CR LF as the program writes them.
class SampleFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = kelvora::test::freshTestFolder("results"); }

  // A file of the folder, named in UTF-8, and its path as the reader takes it (UTF-8).
  std::filesystem::path file(const std::string& name) const { return folder_ / pathFromUtf8(name); }
  std::string path(const std::string& name) const { return kelvora::test::utf8Of(file(name)); }

  // The raw bytes as they stand, for damaged and foreign files.
  std::string writeBytes(const std::string& name, const std::string& bytes) const {
    kelvora::test::writeBytes(file(name), bytes);
    return path(name);
  }

  std::string writeSampleFile(const std::string& name, std::vector<std::string> lines) const {
    lines.insert(lines.begin(), sampleHeader());
    return writeBytes(name, kelvora::test::cp932FileBytes(lines));
  }

  // The internal-resistance file "<base>_IR.csv": its header, then the lines.
  // With `named`, the file names the test that starts at that stamp on its second line.
  std::string writeResistanceFile(const std::string& base, std::vector<std::string> lines,
                                  const std::string& named = "") const {
    if (!named.empty()) lines.insert(lines.begin(), resistanceStartLine(named));
    lines.insert(lines.begin(), std::string(kResistanceHeader));
    return writeBytes(resistanceFileName(base), kelvora::test::cp932FileBytes(lines));
  }

  // Notes the results in the folder's kelvora-results.txt, as the program does at a test's end.
  void noteResults(const std::vector<TestResult>& results) const {
    for (const TestResult& result : results) ASSERT_TRUE(RunResults(folder_).add(result, TimeRecord{}));
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora::test
