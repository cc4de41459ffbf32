// Files written by the program's own sample-file code, read back by the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "files/sample_format.h"
#include "files/sample_log.h"
#include "files/text_encoding.h"
#include "results/line_reader.h"
#include "results/sample_file.h"
#include "results/sample_line.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

// What the reader must see of one written line: the status rounded as written.
struct Written {
  double volts;
  double endVolts;
  double amps;
  std::int16_t alarm;
  std::string elapsed;
};

class WriterToReader : public ::testing::Test {
 protected:
  WriterToReader() {
    state.Tables.fill();
    state.Run[Channel{0}].FileName = "cell";
  }

  // One sample a second through the sample gate, as the test clock takes them.
  void sample(const DeviceStatus& status, double endVolts, std::int16_t alarm, const std::string& elapsed) {
    state.Status[Channel{0}] = status;
    state.Setting[Channel{0}].EndVolt = endVolts;
    state.Run[Channel{0}].AlarmCode = alarm;
    state.Run[Channel{0}].ElapsedText = elapsed;
    log.subSample_Save(Channel{0});
    written.push_back({std::stod(formatNumber(status.pvVolt, Pattern::Fixed3)),
                       std::stod(formatNumber(endVolts, Pattern::Fixed3)),
                       std::stod(formatNumber(status.pvAmp, Pattern::Fixed3)), alarm, elapsed});
    time.runFor(1000);
  }

  std::filesystem::path folder = test::freshTestFolder("results");
  test::VirtualTime time;
  test::ScriptedPrompter prompter;
  State state;
  SampleLog log{state, time, prompter, folder};
  std::vector<Written> written;
};

TEST_F(WriterToReader, EveryWrittenLineIsReadBackWithTheValuesItHolds) {
  // Every mode (and one no load reports), both load flags and one that is
  // neither, each alarm code, the largest readings a load can report, values
  // that round half away from zero, and a long elapsed time.
  const std::int16_t modes[] = {0, kModeCC, kModeCP, kModeCR, 7};
  const Flag loadFlags[] = {kTrue, kFalse, Flag{1}};
  const std::int16_t alarms[] = {0,
                                 alarmCode(ComCode::PortFailed),
                                 alarmCode(ComCode::NoReply),
                                 alarmCode(ComCode::Mismatch),
                                 kAlarmOverHeat,
                                 kAlarmOverVolt,
                                 kAlarmOverPower,
                                 kAlarmWrongVolt};
  for (int i = 0; i < 40; ++i) {
    DeviceStatus s;
    s.TestMode = modes[i % 5];
    s.TestData = 2.675 + i;
    s.LoadOn = loadFlags[i % 3];
    s.pvVolt = i == 39 ? 2147483.647 : 12.6 - i * 0.0125;
    s.pvAmp = i == 39 ? 65.535 : 2.0005 + i * 0.001;
    s.pvOhm = i == 39 ? 655.35 : 6.3;
    s.pvWat = i == 39 ? 6553.5 : 25.25;
    sample(s, 10.5, alarms[i % 8],
           i == 0 ? "0"
                  : formatNumber(std::int64_t{i / 10 * 100}, Pattern::Whole) +
                        ":00:" + formatNumber(std::int64_t{i % 60}, Pattern::Digits2));
  }
  ASSERT_TRUE(prompter.boxes.empty());

  const std::filesystem::path file = folder / "cell.csv";
  std::ifstream in(file, std::ios::binary);
  LineReader reader(in);
  LineReader::Line line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(cp932ToUtf8(line.text), sampleHeader());
  for (const Written& w : written) {
    ASSERT_TRUE(reader.next(line));
    ASSERT_TRUE(line.ended);
    Sample s;
    std::string why;
    ASSERT_TRUE(parseSampleLine(line.text, s, why)) << "line " << line.number << ": " << why << "\n" << line.text;
    EXPECT_EQ(s.volts, w.volts) << line.text;
    EXPECT_EQ(s.endVolts, w.endVolts) << line.text;
    EXPECT_EQ(s.amps, w.amps) << line.text;
    EXPECT_EQ(s.alarm, w.alarm) << line.text;
    EXPECT_EQ(s.date, "2026/12/22");
  }
  EXPECT_FALSE(reader.next(line));
}

TEST_F(WriterToReader, TheSummaryOfAWrittenFileIsTheIntegralOfTheWrittenValues) {
  DeviceStatus s;
  s.TestMode = kModeCC;
  s.LoadOn = kTrue;
  double expectedAs = 0;
  double expectedWs = 0;
  for (int i = 0; i <= 600; ++i) {
    s.pvVolt = 12.6 - i * 0.002;
    s.pvAmp = 2.0 + (i % 7) * 0.001;
    sample(s, 11, 0,
           i == 0 ? "0"
                  : "0:" + formatNumber(std::int64_t{i / 60}, Pattern::Digits2) + ":" +
                        formatNumber(std::int64_t{i % 60}, Pattern::Digits2));
    if (i > 0) {
      const Written& a = written[written.size() - 2];
      const Written& b = written.back();
      expectedAs += (a.amps + b.amps) / 2;
      expectedWs += (a.volts * a.amps + b.volts * b.amps) / 2;
    }
  }
  std::ostringstream err;
  const FileReport report = readSampleFile(kelvora::test::utf8Of(folder / "cell.csv"), true, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(report.summary->lines, 601u);
  EXPECT_EQ(report.summary->durationSec, 600);
  EXPECT_NEAR(report.summary->capacityAh, expectedAs / 3600, 1e-12);
  EXPECT_NEAR(report.summary->energyWh, expectedWs / 3600, 1e-12);
  EXPECT_EQ(report.curve.samples(), 601u);
}

// A test as the program writes it: the start line and the next one with the
// load still off at 0 A, then the load on at 2 A, and the test clock a second
// ahead of the wall clock. The mean current is the load's 2 A; the elapsed time
// is the test clock's, while the figures keep the real time between the lines.
TEST_F(WriterToReader, AWrittenFileGivesTheLoadsMeanCurrentAndTheTestClocksElapsedTime) {
  DeviceStatus s;
  s.TestMode = kModeCC;
  for (int i = 0; i <= 120; ++i) {
    s.LoadOn = i < 2 ? kFalse : kTrue;
    s.pvAmp = i < 2 ? 0.0 : 2.0;
    s.pvVolt = 12.6 - i * 0.002;
    sample(s, 11, 0,
           i == 0 ? "0"
                  : "0:" + formatNumber(std::int64_t{(i + 1) / 60}, Pattern::Digits2) + ":" +
                        formatNumber(std::int64_t{(i + 1) % 60}, Pattern::Digits2));
  }
  std::ostringstream err;
  const FileReport report = readSampleFile(kelvora::test::utf8Of(folder / "cell.csv"), true, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(report.summary->durationSec, 120);
  EXPECT_EQ(report.summary->elapsedSec, 121);
  EXPECT_DOUBLE_EQ(report.summary->meanAmps, 2.0);
  EXPECT_NEAR(report.summary->capacityAh, (1.0 + 2.0 * 118) / 3600, 1e-12);
  EXPECT_EQ(report.curve.line(CurveEnvelope::Quantity::Amps).front().seconds, 2.0);
}

}  // namespace
}  // namespace kelvora
