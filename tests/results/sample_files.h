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
#include "files/steps_format.h"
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

// A line of a step file as the program writes it (UTF-8; its label and end may be Japanese).
inline std::string stepLine(int number, const std::string& label, const std::string& kind, const std::string& setpoint,
                            const std::string& start, const std::string& end, const std::string& stepTime,
                            const std::string& endMet, const std::string& ah, const std::string& wh,
                            const std::string& testAh, const std::string& startVolts, const std::string& endVolts,
                            const std::string& restVolts = "", const std::string& milliohm = "") {
  return std::to_string(number) + ',' + label + ',' + kind + ',' + setpoint + ',' + start + ',' + end + ',' + stepTime +
         ',' + endMet + ',' + ah + ',' + wh + ',' + testAh + ',' + startVolts + ',' + endVolts + ',' + restVolts + ',' +
         milliohm;
}

// The steps of a pulse map over the first 20 % of a 2 Ah cell, as its step file
// holds them: a rest, a 5 A pulse, a rest and a 1 A discharge of 10 %, twice,
// and the last rest and pulse.
inline std::vector<std::string> pulseMapSteps() {
  return {
      stepLine(1, "rest", "rest", "", "2024/05/01 10:00:00", "2024/05/01 10:10:00", "0:10:00", "time >= 600 s next",
               "0.00000", "0.0000", "0.00000", "12.800", "12.800", "12.800"),
      stepLine(2, "pulse", "pulse", "5.000", "2024/05/01 10:10:00", "2024/05/01 10:10:10", "0:00:10",
               "time >= 10 s next", "0.01389", "0.1722", "0.01389", "12.550", "12.540", "", "50.00"),
      stepLine(3, "", "rest", "", "2024/05/01 10:10:10", "2024/05/01 10:15:10", "0:05:00", "time >= 300 s next",
               "0.00000", "0.0000", "0.01389", "12.790", "12.795", "12.795"),
      stepLine(4, "draw", "cc", "1.000", "2024/05/01 10:15:10", "2024/05/01 10:27:10", "0:12:00", "ah >= 0.2 Ah next",
               "0.20000", "2.4800", "0.21389", "12.700", "12.300"),
      stepLine(5, "rest", "rest", "", "2024/05/01 10:27:10", "2024/05/01 10:37:10", "0:10:00", "time >= 600 s next",
               "0.00000", "0.0000", "0.21389", "12.350", "12.500", "12.500"),
      stepLine(6, "pulse", "pulse", "5.000", "2024/05/01 10:37:10", "2024/05/01 10:37:20", "0:00:10",
               "time >= 10 s next", "0.01389", "0.1700", "0.22778", "12.250", "12.230", "", "52.50"),
      stepLine(7, "", "rest", "", "2024/05/01 10:37:20", "2024/05/01 10:42:20", "0:05:00", "time >= 300 s next",
               "0.00000", "0.0000", "0.22778", "12.480", "12.490", "12.490"),
      stepLine(8, "draw", "cc", "1.000", "2024/05/01 10:42:20", "2024/05/01 10:54:20", "0:12:00", "ah >= 0.2 Ah next",
               "0.20000", "2.4400", "0.42778", "12.400", "12.000"),
      stepLine(9, "rest", "rest", "", "2024/05/01 10:54:20", "2024/05/01 11:04:20", "0:10:00", "time >= 600 s next",
               "0.00000", "0.0000", "0.42778", "12.050", "12.200", "12.200"),
      stepLine(10, "pulse", "pulse", "5.000", "2024/05/01 11:04:20", "2024/05/01 11:04:30", "0:00:10", "終止電圧",
               "0.01389", "0.1650", "0.44167", "11.950", "11.900", "", "55.75"),
  };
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

  // The step file "<base>_steps.csv": its header, then the lines.
  std::string writeStepsFile(const std::string& base, std::vector<std::string> lines) const {
    lines.insert(lines.begin(), std::string(kStepsHeader));
    return writeBytes(stepsFileName(base), kelvora::test::cp932FileBytes(lines));
  }

  // Notes the results in the folder's kelvora-results.txt, as the program does at a test's end.
  void noteResults(const std::vector<TestResult>& results) const {
    for (const TestResult& result : results) ASSERT_TRUE(RunResults(folder_).add(result, TimeRecord{}));
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora::test
