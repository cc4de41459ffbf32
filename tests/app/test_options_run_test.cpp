// The 試験条件 at run time: the whole program on virtual time against the
// emulator's loads, each with a linear battery of a known internal resistance
// that is run before every frame its load takes, so its drawn charge is the
// truth the program's figures are held against.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "battery_bench.h"
#include "core/cell_grade.h"
#include "core/clock_helpers.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "discharge/discharge_clock.h"
#include "discharge/test_options_run.h"
#include "files/resistance_format.h"
#include "files/run_results.h"
#include "files/sample_file_name.h"
#include "files/sample_resume.h"
#include "files/test_files.h"
#include "files/test_options_file.h"
#include "history/sample_row.h"
#include "program_folder.h"
#include "results/cell_grading.h"
#include "results/figure_text.h"
#include "results/sample_file.h"
#include "support/case_names.h"
#include "support/com_code_print.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/painted_colour.h"
#include "support/text_lines.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/traffic_log_window.h"
#include "ui/window_style.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

constexpr double kCellOhm = 0.05;
constexpr double kTestAmps = 1.0;

// Four 3710A channels at addresses 0 to 3 under PC control, CC 1 A, end voltage
// 10.5 V, 9600 baud, 1 s samples, polls every `comTimeMs`; communication on for
// the first `channels`, nobody following CH1.
std::string settingsLine(int channels, int comTimeMs) {
  std::string line =
      "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,"
      "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1," +
      formatNumber(std::int64_t{comTimeMs}, Pattern::Whole);
  for (int ch = 0; ch < kChannelCount; ++ch) line += ch < channels ? ",#TRUE#" : ",#FALSE#";
  return line + ",#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
}

using test::TakenFrame;

double field(const std::string& line, int column) {
  double value = 0;
  EXPECT_TRUE(parseDecimal(test::splitCommas(line)[static_cast<std::size_t>(column)], value)) << line;
  return value;
}

const std::int64_t kStartUtc = test::VirtualTime::utcMs(2026, 12, 22, 9, 0, 0, 0);

class TestOptionsRunning : public ::testing::Test, protected test::BatteryBench {
 protected:
  TestOptionsRunning() : BatteryBench(kStartUtc) {}

  void launch(int channels, int comTimeMs = 100) {
    folder.write("dsetSystem.ini", settingsLine(channels, comTimeMs));
    platform->prompter.answer(true);  // communication
    for (int address = 0; address < kChannelCount; ++address) {
      test::VirtualLoads::Load& load = platform->loads.load(address);
      load.pcControl = true;
      load.mode = kModeCC;
      load.ccData = static_cast<std::uint16_t>(kTestAmps * 1000);
      load.battery.capacityAh = 10;
      load.battery.resistanceOhm = kCellOhm;
    }
    open();
  }
  // The program goes away as a kill leaves it; its loads stay as they are. The
  // options were applied in the dialog, which saves them at once; the program
  // that comes back reads them from their file.
  void kill() {
    TestOptionsFile(state().Options, platform->prompter, platform->time, folder.path()).save();
    BatteryBench::kill();
  }
  double drawnAh(int ch) {
    runBattery(ch);
    const loadsim::Battery& b = platform->loads.load(ch).battery;
    return (1 - b.stateOfCharge) * b.capacityAh;
  }
  void endByHand(int ch) {
    platform->prompter.answer(true);
    app->window().panel(Channel{ch}).cmdEnd->click();
  }
  State& state() { return app->state(); }
  ChannelRun& run(int ch) { return state().Run[Channel{ch}]; }
  TestOptions& options(int ch) { return state().Options[Channel{ch}]; }
  const RunMeter& meter() { return app->testOptionsRun().meter(); }
  std::vector<std::string> lines(const std::string& file) { return test::cp932FileLines(folder / file); }
  RunSummary fileSummary(const std::string& file) {
    std::ostringstream err;
    const FileReport report = readSampleFile((folder / file).string(), false, err);
    EXPECT_TRUE(report.summary.has_value()) << err.str();
    return report.summary.value_or(RunSummary{});
  }
  // The file as the report reads it: its summary with the test's figures and its grading.
  FileReport reportOf(const std::string& file) {
    std::ostringstream err;
    const std::string path = (folder / file).string();
    FileReport report = readSampleFile(path, false, err);
    EXPECT_TRUE(report.summary.has_value()) << err.str();
    if (!report.summary) return report;
    report.grading = readCellGrading(path, report.firstStamp, err);
    takeTestFigures(*report.summary, report.grading);
    return report;
  }
  // A cell of the graph window's table as it shows now: the channel's row.
  std::string graphCell(Channel ch, int column) {
    app->graph().refresh();
    return app->graph().table().item(ch.index(), column)->text().toStdString();
  }
  int settingFramesOf(int address, std::size_t from = 0) const {
    int n = 0;
    for (const TakenFrame& f : framesOf(address, from)) n += f.command == kSettingFrame;
    return n;
  }
};

TestOptions pulsesEvery(std::int32_t minutes) {
  TestOptions o;
  o.PulseOn = true;
  o.PulseAmps = 5;
  o.PulseSec = 1;
  o.PulseEveryMin = minutes;
  return o;
}

// Two hours at 1 A with a 5 A pulse every ten minutes on CH1, the same cell
// without pulses on CH2. Every pulse reads the cell's 50 mΩ, and what they drew
// is what CH1's meter counts over CH2's.
TEST_F(TestOptionsRunning, PulsesReadTheCellsResistanceAndAddOnlyTheirOwnCharge) {
  launch(2);
  options(0) = pulsesEvery(10);
  startTest(0, "pulsed");
  startTest(1, "plain");
  platform->time.runFor(2 * 3600 * 1000 + 30'000);

  const ResistanceFigures& figures = state().Resistance[kCh1];
  ASSERT_EQ(figures.count, 12);
  const std::vector<std::string> ir = lines(resistanceFileName("pulsed"));
  ASSERT_EQ(ir.size(), 14u);
  EXPECT_EQ(ir[0], kResistanceHeader);
  EXPECT_EQ(ir[1], resistanceStartLine(firstLineStamp(folder / "pulsed.csv").value_or("none")));
  EXPECT_FALSE(test::hasWriteBits(folder / resistanceFileName("pulsed")));  // read-only between writes
  const double expected = kCellOhm * 1000;
  double low = 1e9;
  double high = 0;
  for (std::size_t i = 2; i < ir.size(); ++i) {
    const double r = field(ir[i], 7);
    EXPECT_NEAR(r, expected, std::max(expected * 0.02, 1.0)) << ir[i];
    EXPECT_NEAR(field(ir[i], 3), kTestAmps, 0.002) << ir[i];
    EXPECT_NEAR(field(ir[i], 5), 5.0, 0.002) << ir[i];
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT((high - low) / figures.mean(), 0.01) << low << " .. " << high;
  EXPECT_FALSE(std::filesystem::exists(folder / resistanceFileName("plain")));

  // Each pulse draws 4 A more for a little over its second.
  const double pulsesDrew = drawnAh(0) - drawnAh(1);
  EXPECT_GT(pulsesDrew, 12 * 4.0 * 1.0 / 3600);
  const double meterMoved = meter().ampHours(kCh1) - meter().ampHours(Channel{1});
  EXPECT_NEAR(meterMoved, pulsesDrew, 0.02 * pulsesDrew) << meterMoved << " against " << pulsesDrew;
  EXPECT_NEAR(meter().ampHours(Channel{1}), drawnAh(1), 0.0005);
  // CH1's load was back at its own current after every pulse.
  EXPECT_EQ(platform->loads.load(0).ccData, 1000);
  EXPECT_FALSE(state().Pulse[kCh1].Active);
  EXPECT_TRUE(isTrue(run(0).Testing) && isTrue(run(1).Testing));
}

// Four tests polled every 250 ms at 9600 baud, CH1 with a 30 s pulse at its
// start. While it pulses every other load is still read in turn, every second
// tick going to the pulse: none waits longer than its share of the ticks (one
// in six, 1.5 s) and one transaction, beside the ticks of the pushes that go
// first (the pulse's own two, CH2's load-off). CH2's cell, below its end voltage
// halfway through the pulse, ends its test while CH1 still pulses; the pulse
// reads the cell's 50 mΩ.
TEST_F(TestOptionsRunning, APulseLeavesEveryOtherChannelItsTurn) {
  constexpr std::int64_t kTickMs = 250;
  constexpr std::int64_t kTransactionMs = 65;
  constexpr std::int64_t kShareMs = 6 * kTickMs + kTransactionMs;
  launch(4, kTickMs);
  platform->loads.load(0).battery.capacityAh = 1000;  // its voltage does not drift during the pulse
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  options(0).PulseSec = 30;
  for (int ch = 0; ch < kChannelCount; ++ch) startTest(ch, channelName(Channel{ch}));
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return state().Pulse[kCh1].Active; }, 15'000));
  const std::size_t mark = frames.size();
  const std::int64_t pulseFrom = platform->time.steadyMs();

  platform->time.runFor(15'000);
  platform->loads.load(1).battery.stateOfCharge = 0.15;  // 10.34 V at 1 A
  // Read within its share, below for a clock step and a confirmation second.
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return !isTrue(run(1).Testing); },
                                          kShareMs + DischargeClock::kTickMs + DischargeClock::kConfirmMs));
  EXPECT_EQ(run(1).EndCause, EndReason::Voltage);
  EXPECT_TRUE(state().Pulse[kCh1].Active);
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return !state().Pulse[kCh1].Active; }, 30'000));
  const std::int64_t pulseTo = platform->time.steadyMs();
  EXPECT_GE(pulseTo - pulseFrom, 30'000);
  EXPECT_FALSE(platform->loads.load(1).loadOn);

  // A push's frames (and the read-back after them) take their ticks first.
  std::vector<std::int64_t> pushTicks;
  for (std::size_t i = mark; i < frames.size(); ++i)
    if (frames[i].command != kStatusFrame || (i > 0 && frames[i - 1].command != kStatusFrame))
      pushTicks.push_back(frames[i].atMs);
  const auto pushTimeWithin = [&](std::int64_t from, std::int64_t to) {
    return kTickMs *
           std::count_if(pushTicks.begin(), pushTicks.end(), [&](std::int64_t at) { return at > from && at < to; });
  };
  for (int address = 1; address < kChannelCount; ++address) {
    std::vector<std::int64_t> polls{pulseFrom};
    for (const TakenFrame& f : framesOf(address, mark))
      if (f.command == kStatusFrame) polls.push_back(f.atMs);
    polls.push_back(pulseTo);
    for (std::size_t i = 1; i < polls.size(); ++i)
      EXPECT_LE(polls[i] - polls[i - 1], kShareMs + pushTimeWithin(polls[i - 1], polls[i]))
          << channelName(Channel{address}) << " unread from " << polls[i - 1] - pulseFrom << " ms into the pulse";
  }
  EXPECT_EQ(state().Resistance[kCh1].count, 1);
  EXPECT_NEAR(state().Resistance[kCh1].mean(), kCellOhm * 1000, 0.5);
}

// One test on each channel, each ended by another rule: CH1 at 0.5 Ah, CH2 at
// 6 Wh, CH3 after 20 minutes, CH4 (a nearly empty cell) at its end voltage. The
// file's own figures land on the targets, and each test leaves its result.
TEST_F(TestOptionsRunning, EachEndLandsOnItsTargetAndLeavesItsResult) {
  launch(4);
  platform->loads.load(3).battery.stateOfCharge = 0.22;  // 10.5 V under 1 A some five minutes on
  options(0).EndCapacityAh = 0.5;
  options(0).RatedAh = 0.5;
  options(0).PassPercent = 90;
  options(1).EndEnergyWh = 6;
  options(2).EndTimeSec = 1200;
  options(3).RatedAh = 10;
  options(3).PassPercent = 80;
  const std::array<std::string, kChannelCount> names{"byAh", "byWh", "byTime", "byVolt"};
  for (int ch = 0; ch < kChannelCount; ++ch) startTest(ch, names[static_cast<std::size_t>(ch)]);
  platform->time.runFor(35 * 60 * 1000);

  const std::array<EndReason, kChannelCount> causes{EndReason::Capacity, EndReason::Energy, EndReason::Time,
                                                    EndReason::Voltage};
  std::array<RunSummary, kChannelCount> summaries;
  for (int ch = 0; ch < kChannelCount; ++ch) {
    const auto i = static_cast<std::size_t>(ch);
    EXPECT_FALSE(isTrue(run(ch).Testing)) << names[i];
    EXPECT_TRUE(isTrue(run(ch).EndReached)) << names[i];
    EXPECT_EQ(run(ch).EndCause, causes[i]) << names[i];
    EXPECT_FALSE(platform->loads.load(ch).loadOn) << names[i];
    summaries[i] = fileSummary(names[i] + ".csv");
  }
  // Each end calls the lab's attention once, naming the end it reached and the
  // grade where there is one, and nothing else does.
  const std::vector<std::string>& calls = platform->announcer.calls;
  EXPECT_EQ(calls.size(), 3u * kChannelCount);
  const std::array<std::string, kChannelCount> grades{" 合格", "", "", " 不合格"};
  for (int ch = 0; ch < kChannelCount; ++ch) {
    const auto i = static_cast<std::size_t>(ch);
    const std::string told = "Kelvora: " + channelName(Channel{ch}) + " 試験終了: " +
                             std::string(endReasonText(causes[i])) + grades[i] + " (" + names[i] + ")";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), told), 1) << told;
  }
  EXPECT_NEAR(meter().ampHours(kCh1), 0.5, 0.5 * 0.001);
  EXPECT_NEAR(meter().ampHours(kCh1), drawnAh(0), 0.5 * 0.001);
  EXPECT_NEAR(meter().wattHours(Channel{1}), 6, 6 * 0.001);
  EXPECT_NEAR(summaries[2].elapsedSec, 1200, 1);

  // Kept in the order the tests ended; looked at by channel.
  std::vector<TestResult> saved = RunResults(folder.path()).read();
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved.front().file, "byVolt.csv");
  std::sort(saved.begin(), saved.end(),
            [](const TestResult& a, const TestResult& b) { return a.channel.index() < b.channel.index(); });
  for (const TestResult& r : saved) {
    const auto i = static_cast<std::size_t>(r.channel.index());
    EXPECT_EQ(r.file, names[i] + ".csv");
    EXPECT_EQ(r.end, causes[i]) << r.file;
    EXPECT_EQ(r.startStamp, test::splitCommas(lines(r.file)[1])[0] + "," + test::splitCommas(lines(r.file)[1])[1]);
    // The meter's figures, what the ends went by; the report's of the same file.
    EXPECT_EQ(r.capacityAh, meter().ampHours(r.channel)) << r.file;
    EXPECT_EQ(r.energyWh, meter().wattHours(r.channel)) << r.file;
    const FileReport report = reportOf(r.file);
    EXPECT_EQ(report.summary->capacityAh, r.capacityAh) << r.file;
    EXPECT_EQ(report.summary->energyWh, r.energyWh) << r.file;
    EXPECT_NEAR(summaries[i].capacityAh, r.capacityAh, r.capacityAh * 0.001) << r.file;
  }
  EXPECT_EQ(saved[0].grade, Grade::Pass);
  EXPECT_EQ(saved[0].ratedAh, 0.5);
  EXPECT_EQ(saved[3].grade, Grade::Fail);
  EXPECT_EQ(platform->prompter.boxes.size(), 1u + kChannelCount);  // communication and the starts only
}

// The pulse current outlasts the pulse's second (its restore is a push and a
// read-back) and two sample lines show it, so the lines sum more charge than the
// cell gave. A capacity end of 0.06 Ah at 250 ms polls, rated 0.0604 Ah, pass
// line 100 %: the meter over every reading lands within 0.5 % of the end and on
// the cell's own count, just under the pass line. The results line, the
// report, the certificate's figures and the history row all take the meter's
// capacity and grade 不合格, the lines' own sum named beside.
TEST_F(TestOptionsRunning, AnEdgeCapacityIsGradedOnTheMeterNotOnTheSampleLines) {
  launch(1, 250);
  options(0) = pulsesEvery(1);
  options(0).EndCapacityAh = 0.06;
  options(0).RatedAh = 0.0604;
  options(0).PassPercent = 100;
  startTest(0, "edge");
  platform->time.runFor(5 * 60 * 1000);
  ASSERT_EQ(run(0).EndCause, EndReason::Capacity);
  ASSERT_GE(state().Resistance[kCh1].count, 2);

  const std::vector<TestResult> saved = RunResults(folder.path()).read();
  ASSERT_EQ(saved.size(), 1u);
  const TestResult& r = saved[0];
  EXPECT_EQ(r.capacityAh, meter().ampHours(kCh1));
  EXPECT_EQ(r.energyWh, meter().wattHours(kCh1));
  EXPECT_GE(r.capacityAh, 0.06);
  EXPECT_LT(r.capacityAh, 0.06 * 1.005);
  EXPECT_NEAR(r.capacityAh, drawnAh(0), drawnAh(0) * 0.002);
  EXPECT_EQ(r.grade, Grade::Fail);

  const RunSummary lines = fileSummary("edge.csv");
  EXPECT_GT(lines.capacityAh, 0.0604) << "the sample lines would pass the cell";
  const FileReport report = reportOf("edge.csv");
  EXPECT_EQ(report.summary->capacityAh, r.capacityAh);
  ASSERT_TRUE(report.summary->lineSums);
  EXPECT_EQ(report.summary->lineSums->capacityAh, lines.capacityAh);
  EXPECT_EQ(report.grading.grade, Grade::Fail);
  EXPECT_EQ(graphCell(kCh1, 2), figureText(r.capacityAh));  // 容量
  EXPECT_EQ(graphCell(kCh1, 3), figureText(r.energyWh));    // 電力量

  TestRow row;
  row.filePath = (folder / "edge.csv").string();
  std::ostringstream err;
  const auto digest = digestOf(row.filePath);
  ASSERT_TRUE(digest);
  ASSERT_TRUE(completeFromFile(row, *digest, err)) << err.str();
  EXPECT_EQ(row.capacityAh, r.capacityAh);
  EXPECT_EQ(row.energyWh, r.energyWh);
  EXPECT_EQ(row.grade, gradeText(Grade::Fail));
}

// An Ah or a Wh end at 250 ms polls, a 5 A pulse every minute: the results line
// keeps the meter's figure, within 0.5 % of the target and of what the cell
// gave (the sample lines see each pulse twice and read some 1 % over).
struct EndCase {
  const char* name;
  double endAh;
  double endWh;
  friend std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }
};

class EndAt250ms : public TestOptionsRunning, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndAt250ms, LandsWithinHalfAPercentOfItsTarget) {
  const EndCase& c = GetParam();
  launch(1, 250);
  options(0) = pulsesEvery(1);
  options(0).EndCapacityAh = c.endAh;
  options(0).EndEnergyWh = c.endWh;
  startTest(0, "cell");
  platform->time.runFor(15 * 60 * 1000);
  ASSERT_FALSE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).EndCause, c.endAh > 0 ? EndReason::Capacity : EndReason::Energy);
  const std::vector<TestResult> saved = RunResults(folder.path()).read();
  ASSERT_EQ(saved.size(), 1u);
  const double recorded = c.endAh > 0 ? saved[0].capacityAh : saved[0].energyWh;
  const double target = c.endAh > 0 ? c.endAh : c.endWh;
  EXPECT_GE(recorded, target);
  EXPECT_LT(recorded, target * 1.005);
  EXPECT_NEAR(saved[0].capacityAh, drawnAh(0), drawnAh(0) * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndAt250ms, ::testing::Values(EndCase{"Ah", 0.2, 0}, EndCase{"Wh", 0, 0.7}),
                         test::RowName());

// A time end at 250 ms polls: the load's time, from the first reading that
// shows it on to the frame that switches it off, is the time asked within 0.3 s
// (the test clock counts its first second as the test starts, so it reads 75 a
// second before the load has given 75 s).
struct TimeEndCase {
  const char* name;
  std::int32_t endSec;
  friend std::ostream& operator<<(std::ostream& os, const TimeEndCase& c) { return os << c.name; }
};

class TimeEnd : public TestOptionsRunning, public ::testing::WithParamInterface<TimeEndCase> {};

TEST_P(TimeEnd, GivesTheLoadItsTimeWithinAThirdOfASecond) {
  const TimeEndCase& c = GetParam();
  launch(1, 250);
  options(0).EndTimeSec = c.endSec;
  startTest(0, "timed");
  platform->time.runFor((c.endSec + 10) * 1000);
  ASSERT_EQ(run(0).EndCause, EndReason::Time);
  std::int64_t onMs = -1;
  std::int64_t offMs = -1;
  bool wasOn = false;
  for (const TakenFrame& f : framesOf(0)) {
    if (wasOn && onMs < 0 && f.command == kStatusFrame) onMs = f.atMs;
    if (!f.loadOn && wasOn) offMs = f.atMs;
    wasOn = f.loadOn;
  }
  ASSERT_GE(onMs, 0);
  ASSERT_GT(offMs, onMs);
  EXPECT_NEAR(static_cast<double>(offMs - onMs) / 1000, c.endSec, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeEnd, ::testing::Values(TimeEndCase{"75 s", 75}, TimeEndCase{"200 s", 200}),
                         test::RowName());

// A test ended on 0.3 Ah against a rating that needs 0.5 Ah fails, although its
// energy, some 3.6 Wh, is the larger figure: the results line grades the capacity.
TEST_F(TestOptionsRunning, TheResultsLinesGradeIsTheCapacitys) {
  launch(1);
  options(0).EndCapacityAh = 0.3;
  options(0).RatedAh = 1;
  options(0).PassPercent = 50;
  startTest(0, "short");
  platform->time.runFor(25 * 60 * 1000);
  ASSERT_EQ(run(0).EndCause, EndReason::Capacity);
  const std::vector<TestResult> saved = RunResults(folder.path()).read();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_GT(saved[0].energyWh, 0.5);
  EXPECT_EQ(saved[0].grade, Grade::Fail);
}

// The same 0.3 Ah end against a 1 Ah rating on CH1, a test without 試験条件
// ended by hand on CH2: while CH1 runs the graph window counts down to its
// rating; once ended its banner says 不合格 on red with the end in its tooltip,
// the table gives the grade, and CH2's banner says it was ended by hand.
TEST_F(TestOptionsRunning, AFailedCellsBannerAndTableShowItsGrade) {
  launch(2);
  options(0).EndCapacityAh = 0.3;
  options(0).RatedAh = 1;
  options(0).PassPercent = 50;
  startTest(0, "graded");
  startTest(1, "byHand");
  platform->time.runFor(10 * 60 * 1000);
  constexpr int kRatedPercent = 10, kTimeLeft = 11, kGrade = 12;
  EXPECT_NE(graphCell(kCh1, kTimeLeft), "-");
  EXPECT_EQ(graphCell(kCh1, kGrade), "-");
  endByHand(1);
  platform->time.runFor(15 * 60 * 1000);
  ASSERT_EQ(run(0).EndCause, EndReason::Capacity);

  const ChannelPanel& graded = app->window().panel(kCh1);
  EXPECT_FALSE(graded.lblTestFinish->isHidden());
  EXPECT_EQ(graded.lblTestFinish->text(), QStringLiteral("不合格"));
  EXPECT_EQ(graded.lblTestFinish->toolTip(), QStringLiteral("容量到達"));
  EXPECT_EQ(test::mostPaintedColour(*graded.lblTestFinish), colour::kRed.rgb());
  const ChannelPanel& byHand = app->window().panel(Channel{1});
  EXPECT_FALSE(byHand.lblTestFinish->isHidden());
  EXPECT_EQ(byHand.lblTestFinish->text(), QStringLiteral("終了 (手動)"));
  EXPECT_EQ(test::mostPaintedColour(*byHand.lblTestFinish), colour::kGreen.rgb());

  EXPECT_EQ(graphCell(kCh1, kGrade), "不合格");
  EXPECT_EQ(graphCell(kCh1, kRatedPercent), formatDecimals(RunResults(folder.path()).read().at(0).capacityAh * 100, 1));
  EXPECT_EQ(graphCell(kCh1, kTimeLeft), "-");
  EXPECT_EQ(graphCell(Channel{1}, kGrade), "-");

  // The next test on CH1 takes the banner and the grade away.
  startTest(0, "next");
  platform->time.runFor(1000);
  EXPECT_TRUE(graded.lblTestFinish->isHidden());
  EXPECT_EQ(graphCell(kCh1, kGrade), "-");
}

// A pulse at the start and one each 2 % of a 1 Ah rating drawn, into a test
// whose _IR.csv name is taken by a file that is not one: said once, the file
// left as it was, the pulses measured all the same.
TEST_F(TestOptionsRunning, PulsesAtStartAndByChargeGoOnBesideAForeignFile) {
  launch(1);
  const std::string foreign = "日付,メモ\r\n";
  folder.write(resistanceFileName("cell"), foreign);
  TestOptions& o = options(0);
  o.PulseOn = true;
  o.PulseAmps = 5;
  o.PulseAtStart = true;
  o.RatedAh = 1;
  o.PulseEveryPercent = 2;
  startTest(0, "cell");
  platform->time.runFor(9000);
  EXPECT_EQ(state().Resistance[kCh1].count, 0);
  // At 10 s, then at 0.02, 0.04 and 0.06 Ah: some 72 s each at 1 A.
  platform->time.runFor(4 * 60 * 1000 - 9000);
  EXPECT_EQ(state().Resistance[kCh1].count, 4);
  EXPECT_NEAR(state().Resistance[kCh1].mean(), kCellOhm * 1000, 1.0);
  EXPECT_EQ(folder.read(resistanceFileName("cell")), foreign);
  std::vector<std::string> errors;
  for (const auto& box : platform->prompter.boxes)
    if (box.error) errors.push_back(box.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cell_IR.csv"), std::string::npos) << errors[0];
  EXPECT_EQ(platform->prompter.laterFailures(errors[0]), 0);
}

struct EarlierIrCase {
  const char* name;
  std::vector<std::string> lines;  // the _IR.csv left by another test of the same name
  const char* keptAs;              // the start of the name it is kept under
  friend std::ostream& operator<<(std::ostream& os, const EarlierIrCase& c) { return os << c.name; }
};

class EarlierIrFile : public TestOptionsRunning, public ::testing::WithParamInterface<EarlierIrCase> {};

// cellY.csv was moved away and its _IR.csv left behind; cellY is tested again.
// The new test's pulse goes into a file of its own, which names it; the other
// test's file is kept whole under a name that says whose it is.
TEST_P(EarlierIrFile, IsKeptAsideAndTheNewTestGetsAFileOfItsOwn) {
  const EarlierIrCase& c = GetParam();
  launch(1);
  const std::string earlier = test::cp932FileBytes(c.lines);
  folder.write(resistanceFileName("cellY"), earlier);
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  startTest(0, "cellY");
  platform->time.runFor(20'000);

  ASSERT_EQ(state().Resistance[kCh1].count, 1);
  const std::vector<std::string> ir = lines(resistanceFileName("cellY"));
  ASSERT_EQ(ir.size(), 3u);
  EXPECT_EQ(ir[0], kResistanceHeader);
  EXPECT_EQ(ir[1], resistanceStartLine(firstLineStamp(folder / "cellY.csv").value_or("none")));
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("cellY_IR.csv.")) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].starts_with(c.keptAs)) << kept[0];
  EXPECT_EQ(folder.read(kept[0]), earlier);
  for (const auto& box : platform->prompter.boxes) EXPECT_FALSE(box.error) << box.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierIrFile,
    ::testing::Values(EarlierIrCase{"naming its test",
                                    {std::string(kResistanceHeader), resistanceStartLine("2026/12/21,09:00:00"),
                                     "2026/12/21,09:10:05,0:10:00,1.000,12.345,5.000,12.145,50.00"},
                                    "cellY_IR.csv.other-test-started-20261221-090000"},
                      EarlierIrCase{"of an earlier version",
                                    {std::string(kResistanceHeader),
                                     "2026/12/21,09:10:05,0:10:00,1.000,12.345,5.000,12.145,50.00"},
                                    "cellY_IR.csv.other-test-kept-20261222-"}),
    test::RowName());

// The disk is full for the first three pulses (10 s, 1 and 2 minutes) and has
// room again for the fourth: the results line counts four and names the three
// its _IR.csv lacks, and the report says which and why and grades nothing.
TEST_F(TestOptionsRunning, PulsesThatCouldNotBeWrittenAreNamedBesideTheResultsLine) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  launch(1);
  options(0) = pulsesEvery(1);
  options(0).PulseAtStart = true;
  options(0).EndTimeSec = 200;
  options(0).RatedAh = 0.01;
  options(0).PassPercent = 50;
  startTest(0, "full");
  platform->time.runFor(5'000);
  {
    const test::FileSizeLimit full(1);
    platform->time.runFor(125'000);
  }
  platform->time.runFor(80'000);
  ASSERT_EQ(run(0).EndCause, EndReason::Time);

  const std::optional<std::string> stamp = firstLineStamp(folder / "full.csv");
  ASSERT_TRUE(stamp);
  const std::optional<TestResult> noted = RunResults(folder.path()).find("full.csv", *stamp);
  ASSERT_TRUE(noted);
  EXPECT_EQ(noted->resistance.count, 4);
  EXPECT_EQ(noted->resistance.notInFile, (std::vector<PulseRange>{{1, 3}}));
  EXPECT_EQ(lines(resistanceFileName("full")).size(), 3u);
  EXPECT_TRUE(platform->prompter.errorOpen(kResistanceSaveError));

  std::ostringstream err;
  const CellGrading grading = readCellGrading((folder / "full.csv").string(), *stamp, err);
  EXPECT_EQ(grading.grade, Grade::None);
  EXPECT_NE(grading.pulsesDisagree.find("pulses 1-3 did not reach the file: the program could not write them"),
            std::string::npos)
      << grading.pulsesDisagree;
#endif
}

// The load goes silent, and ignores settings, in the middle of a pulse's hold:
// the pulse is given up after 10 s without a reading, records nothing, and the
// load gets its own setpoint back once it answers again. The next pulse measures.
TEST_F(TestOptionsRunning, APulseGivenUpLeavesNothingAndTheLoadGetsItsSetpointBack) {
  launch(1);
  options(0) = pulsesEvery(1);
  options(0).PulseSec = 3;
  startTest(0, "silent");
  test::VirtualLoads::Load& load = platform->loads.load(0);
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return load.ccData == 5000; }, 70'000));
  load.faults.silent = true;
  load.faults.ignoreSettings = true;
  const std::size_t mark = frames.size();
  platform->time.runFor(15'000);
  EXPECT_FALSE(state().Pulse[kCh1].Active);
  EXPECT_FALSE(state().Pulse[kCh1].Override);
  EXPECT_NE(run(0).ComError, ComCode::Ok);
  EXPECT_GE(settingFramesOf(0, mark), 1);  // the own setpoint was sent, and not taken
  EXPECT_EQ(load.ccData, 5000);

  load.faults.silent = false;
  load.faults.ignoreSettings = false;
  EXPECT_TRUE(platform->time.runUntilTrue([&] { return load.ccData == 1000; }, 12'000));
  EXPECT_EQ(state().Resistance[kCh1].count, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / resistanceFileName("silent")));
  EXPECT_TRUE(isTrue(run(0).Testing));
  platform->time.runUntil(130'000);
  EXPECT_EQ(state().Resistance[kCh1].count, 1);
  EXPECT_EQ(load.ccData, 1000);
}

// A load reads 7 mA under what flows: I1 and I2 are the load's readings, not
// its setpoints, so both lines' currents and the step between them are the
// load's own.
TEST_F(TestOptionsRunning, APulsesCurrentsAreTheLoadsReadings) {
  launch(1);
  platform->loads.load(0).ampReadingOffset = -7;
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  startTest(0, "read");
  platform->time.runFor(30'000);
  ASSERT_EQ(state().Resistance[kCh1].count, 1);
  const std::vector<std::string> ir = lines(resistanceFileName("read"));
  ASSERT_EQ(ir.size(), 3u);
  EXPECT_NEAR(field(ir[2], 3), 0.993, 0.0005) << ir[2];
  EXPECT_NEAR(field(ir[2], 5), 4.993, 0.0005) << ir[2];
  EXPECT_NEAR(field(ir[2], 7), kCellOhm * 1000, 1.0) << ir[2];
}

// Taken up again 25 minutes into a test with a pulse every ten minutes, the
// test's next pulse comes at its minute 30, not at once.
TEST_F(TestOptionsRunning, MinutePulsesAfterAResumeKeepToTheTestsClock) {
  launch(1);
  options(0) = pulsesEvery(10);
  startTest(0, "minutes");
  platform->time.runFor(25 * 60 * 1000);
  ASSERT_EQ(state().Resistance[kCh1].count, 2);
  kill();
  comeBack(60'000);
  ASSERT_TRUE(isTrue(run(0).Testing));
  platform->time.runFor(4 * 60 * 1000);
  EXPECT_EQ(state().Resistance[kCh1].count, 2) << run(0).ElapsedSec;
  platform->time.runFor(2 * 60 * 1000);
  EXPECT_EQ(state().Resistance[kCh1].count, 3) << run(0).ElapsedSec;
}

// Each condition of a pulse alone keeps it from starting: a Local load takes no
// setpoint from the PC, and a pulse without a current has nothing to push.
struct PulseConditionCase {
  const char* name;
  bool local;
  double pulseAmps;
  bool pulses;
};

class PulseCondition : public TestOptionsRunning, public ::testing::WithParamInterface<PulseConditionCase> {};

TEST_P(PulseCondition, AloneDecidesWhetherAPulseStarts) {
  const PulseConditionCase& c = GetParam();
  launch(1);
  if (c.local) {
    state().Setting[kCh1].ControlPC = kFalse;
    platform->loads.load(0).pcControl = false;
  }
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  options(0).PulseAmps = c.pulseAmps;
  startTest(0, "condition");
  const std::size_t mark = frames.size();
  const bool started = platform->time.runUntilTrue([&] { return state().Pulse[kCh1].Active; }, 30'000);
  EXPECT_EQ(started, c.pulses);
  platform->time.runFor(10'000);
  EXPECT_EQ(state().Resistance[kCh1].count, c.pulses ? 1 : 0);
  if (!c.pulses) EXPECT_EQ(settingFramesOf(0, mark), 0);
  EXPECT_TRUE(isTrue(run(0).Testing));
}

INSTANTIATE_TEST_SUITE_P(Cases, PulseCondition,
                         ::testing::Values(PulseConditionCase{"AllMet", false, 5, true},
                                           PulseConditionCase{"UnderLocalControl", true, 5, false},
                                           PulseConditionCase{"WithoutAPulseCurrent", false, 0, false}),
                         test::RowName{});

// Ended by hand in the middle of a pulse: the settings push that brings the
// load's own setpoint back goes first, and its first frame already switches the
// load off. Nothing is measured; the result says the test was ended by hand.
TEST_F(TestOptionsRunning, AnEndDuringAPulseSwitchesTheLoadOffAndBackToItsSetpoint) {
  launch(1);
  options(0) = pulsesEvery(1);
  options(0).PulseSec = 5;
  startTest(0, "ended");
  const test::VirtualLoads::Load& load = platform->loads.load(0);
  ASSERT_TRUE(
      platform->time.runUntilTrue([&] { return load.ccData == 5000 && isFalse(run(0).SettingPending); }, 70'000));
  platform->time.runFor(1000);
  const std::size_t mark = frames.size();
  endByHand(0);
  platform->time.runFor(3000);

  // After the poll that may have been on the line at the click.
  std::vector<TakenFrame> after = framesOf(0, mark);
  if (!after.empty() && after[0].command == kStatusFrame) after.erase(after.begin());
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[0].command, kControlFrame);
  EXPECT_FALSE(after[0].loadOn);
  EXPECT_EQ(after[1].command, kSettingFrame);
  EXPECT_EQ(after[1].ccData, 1000);
  EXPECT_FALSE(load.loadOn);
  EXPECT_EQ(load.ccData, 1000);
  EXPECT_FALSE(state().Pulse[kCh1].Active);
  EXPECT_EQ(state().Resistance[kCh1].count, 0);
  EXPECT_EQ(run(0).EndCause, EndReason::None);
  const std::vector<TestResult> saved = RunResults(folder.path()).read();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].end, EndReason::None);
  EXPECT_EQ(saved[0].grade, Grade::None);
  EXPECT_EQ(saved[0].resistance.count, 0);
}

// The program closed in the middle of a pulse's hold, by a close signal or by
// the window's close box: the load is sent its test's own current before the
// program goes (the test goes on on the load, to be taken up again), and the
// close waits for nothing else.
struct CloseInAPulseCase {
  const char* name;
  bool bySignal;
  friend void PrintTo(const CloseInAPulseCase& c, std::ostream* os) { *os << c.name; }
};

class CloseInAPulse : public TestOptionsRunning, public ::testing::WithParamInterface<CloseInAPulseCase> {};

TEST_P(CloseInAPulse, GivesTheLoadItsOwnCurrentBackFirst) {
  launch(1);
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  options(0).PulseSec = 30;
  startTest(0, "closed");
  const test::VirtualLoads::Load& load = platform->loads.load(0);
  ASSERT_TRUE(
      platform->time.runUntilTrue([&] { return load.ccData == 5000 && isFalse(run(0).SettingPending); }, 30'000));
  int exits = 0;
  app->setExitHandler([&] { ++exits; });

  if (GetParam().bySignal)
    app->closeNow();
  else
    app->window().close();
  EXPECT_TRUE(platform->time.runUntilTrue([&] { return !app->window().isVisible(); }, Application::kPulseGiveUpMs));
  EXPECT_EQ(load.ccData, 1000);
  EXPECT_TRUE(load.loadOn);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(state().Resistance[kCh1].count, 0);
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseInAPulse,
                         ::testing::Values(CloseInAPulseCase{"BySignal", true},
                                           CloseInAPulseCase{"ByTheCloseBox", false}),
                         test::RowName{});

// A pulse close to empty: the cell reads above its end voltage at the test's
// 1 A and below it at the pulse's 5 A. The pulse stops at the first reading
// below, measures nothing and gives the load its 1 A back, and the test goes on;
// once the cell is below its end voltage at 1 A too, the test ends on it.
TEST_F(TestOptionsRunning, AReadingBelowTheEndVoltageStopsAPulseAndTheWatchTakesOver) {
  launch(1);
  test::VirtualLoads::Load& load = platform->loads.load(0);
  load.battery.stateOfCharge = 0.25;  // 10.60 V at 1 A, 10.40 V at 5 A, 10.5 V the end
  options(0) = pulsesEvery(1);
  options(0).PulseSec = 5;
  startTest(0, "near-empty");
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return load.ccData == 5000; }, 70'000));
  platform->time.runFor(3000);
  EXPECT_FALSE(state().Pulse[kCh1].Active);
  EXPECT_EQ(load.ccData, 1000);
  EXPECT_EQ(state().Resistance[kCh1].count, 0);
  EXPECT_TRUE(isTrue(run(0).Testing));

  load.battery.stateOfCharge = 0.15;  // 10.34 V at 1 A
  platform->time.runFor(5000);
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).EndCause, EndReason::Voltage);
}

// Without 試験条件 a test ends on its end voltage with nothing the program did
// not do before: no settings frame, one control push each way, no resistance or
// results file.
TEST_F(TestOptionsRunning, WithoutOptionsATestPushesAndWritesNothingMore) {
  launch(1);
  platform->loads.load(0).battery.stateOfCharge = 0.215;  // 10.5 V under 1 A some two minutes on
  startTest(0, "plain");
  platform->time.runFor(4 * 60 * 1000);
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).EndCause, EndReason::Voltage);
  EXPECT_EQ(settingFramesOf(0), 0);
  int controls = 0;
  for (const TakenFrame& f : framesOf(0)) {
    EXPECT_TRUE(f.command == kStatusFrame || f.command == kControlFrame) << f.command;
    controls += f.command == kControlFrame;
  }
  EXPECT_EQ(controls, 2);
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find("_IR"), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(RunResults(folder.path()).path()));
}

// The program goes away, the load left at a pulse's current, and comes back a
// minute later: the load gets the test's own current back at once, the pulse
// measured before still counts, and the capacity end lands on the charge the
// cell gave, as the file reads it: the minute away counts nothing.
TEST_F(TestOptionsRunning, ATestTakenUpAgainGetsItsSetpointBackAndEndsOnItsCharge) {
  launch(1);
  options(0) = pulsesEvery(0);
  options(0).PulseAtStart = true;
  options(0).EndCapacityAh = 0.5;
  startTest(0, "comeback");
  platform->time.runFor(10 * 60 * 1000);
  const ResistanceFigures before = state().Resistance[kCh1];
  ASSERT_EQ(before.count, 1);
  kill();
  keptLoads[0].ccData = 5000;

  const std::size_t mark = frames.size();
  comeBack(60'000);
  EXPECT_TRUE(isTrue(run(0).Testing));
  EXPECT_EQ(settingFramesOf(0, mark), 1);
  EXPECT_EQ(platform->loads.load(0).ccData, 1000);
  platform->time.runFor(30 * 60 * 1000);
  EXPECT_EQ(run(0).EndCause, EndReason::Capacity);
  EXPECT_NEAR(fileSummary("comeback.csv").capacityAh, 0.5, 0.5 * 0.001);
  // The pulse before it went away still counts, as its file keeps it.
  EXPECT_EQ(state().Resistance[kCh1].count, 1);
  EXPECT_NEAR(state().Resistance[kCh1].mean(), before.mean(), 0.005);
}

// A test without 試験条件 taken up again: the graph window shows its whole
// file's figures, as the report reads them, not only those since the restart.
TEST_F(TestOptionsRunning, AResumeWithoutOptionsShowsTheWholeFilesFigures) {
  launch(1);
  startTest(0, "plain");
  platform->time.runFor(10 * 60 * 1000);
  kill();
  comeBack(30'000);
  ASSERT_TRUE(isTrue(run(0).Testing));
  platform->time.runFor(60'000);
  const RunSummary s = fileSummary("plain.csv");
  ASSERT_GT(s.capacityAh, 0.18);
  // 経過時間, 容量, 電力量, 平均電流
  EXPECT_EQ(graphCell(kCh1, 1), durationText(s.elapsedSec));
  EXPECT_EQ(graphCell(kCh1, 2), figureText(s.capacityAh));
  EXPECT_EQ(graphCell(kCh1, 3), figureText(s.energyWh));
  EXPECT_EQ(graphCell(kCh1, 4), formatNumber(s.meanAmps, Pattern::Fixed3));
}

bool anyBoxWith(const test::ScriptedPrompter& prompter, const std::string& part) {
  for (const auto& box : prompter.boxes)
    if (box.text.find(part) != std::string::npos) return true;
  return false;
}

// The program goes away ten minutes into a test with a time end of an hour and
// comes back a moment later, the PC's clock moved meanwhile by clockMovedMs (the
// load drew nothing meanwhile: the test's battery runs only while frames come);
// ten minutes on, the same again.
struct AwayCase {
  const char* name;
  std::int64_t clockMovedMs;
  friend std::ostream& operator<<(std::ostream& os, const AwayCase& c) { return os << c.name; }
};

class TimeAway : public TestOptionsRunning, public ::testing::WithParamInterface<AwayCase> {};

// Neither the charge nor the test clock counts the time away: the test goes on
// from where it stood and ends after an hour of seen time, with the charge the
// cell gave; the stretch away is named in the results line and the file's
// figures. A clock that went back is told in a box and the message list's notices.
TEST_P(TimeAway, ARestartCountsNeitherChargeNorTimeForTheTimeAway) {
  const AwayCase& c = GetParam();
  launch(1);
  options(0).EndCapacityAh = 5;
  options(0).EndTimeSec = 3600;
  startTest(0, "away");
  platform->time.runFor(10 * 60 * 1000);
  const std::int32_t elapsedBefore = run(0).ElapsedSec;
  kill();
  comeBack(c.clockMovedMs);

  ASSERT_TRUE(isTrue(run(0).Testing));
  EXPECT_GE(run(0).ElapsedSec, elapsedBefore - 1);
  EXPECT_LE(run(0).ElapsedSec, elapsedBefore + 2);
  EXPECT_NEAR(meter().ampHours(kCh1), drawnAh(0), 0.001);
  const bool setBack = c.clockMovedMs < 0;
  EXPECT_EQ(anyBoxWith(platform->prompter, "時計が前回の記録"), setBack);
  bool listed = false;
  const QListWidget& notices = app->trafficLog().notices();
  for (int row = 0; row < notices.count(); ++row)
    listed = listed || notices.item(row)->text().contains(QStringLiteral("時計が前回の記録"));
  EXPECT_EQ(listed, setBack);
  platform->time.runFor(10 * 60 * 1000);
  kill();
  comeBack(c.clockMovedMs);
  EXPECT_NEAR(meter().ampHours(kCh1), drawnAh(0), 0.001);

  platform->time.runFor(39 * 60 * 1000);
  EXPECT_TRUE(isTrue(run(0).Testing));
  platform->time.runFor(2 * 60 * 1000);
  ASSERT_FALSE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).EndCause, EndReason::Time);
  EXPECT_NEAR(meter().ampHours(kCh1), drawnAh(0), 0.001);
  const std::vector<TestResult> results = RunResults(folder.path()).read();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NEAR(results[0].capacityAh, drawnAh(0), 0.001);
  ASSERT_EQ(results[0].away.size(), 2u);
  const RunSummary summary = fileSummary("away.csv");
  EXPECT_NEAR(summary.capacityAh, drawnAh(0), 0.001);
  ASSERT_EQ(summary.away.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(static_cast<double>(results[0].away[i].seconds), static_cast<double>(c.clockMovedMs) / 1000, 3);
    EXPECT_EQ(summary.away[i].from, results[0].away[i].from);
  }
  EXPECT_GE(summary.elapsedSec, 3600);
  EXPECT_LE(summary.elapsedSec, 3602);
  // The graph window's figures after the resumes are the report's.
  const FileReport report = reportOf("away.csv");
  EXPECT_EQ(graphCell(kCh1, 2), figureText(report.summary->capacityAh));
  EXPECT_EQ(graphCell(kCh1, 3), figureText(report.summary->energyWh));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeAway,
                         ::testing::Values(AwayCase{"three days ahead", 3LL * 86'400'000},
                                           AwayCase{"114 s away", 114'000}, AwayCase{"a day back", -86'400'000}),
                         test::RowName());

// A resumed test whose load does not answer (it answers at another address
// now): after ten seconds a box names the channel and its address, once, and
// the test goes on with its communication alarm.
TEST_F(TestOptionsRunning, AResumedTestWhoseLoadIsSilentIsNamedWithItsAddress) {
  launch(1);
  startTest(0, "silent");
  platform->time.runFor(60'000);
  kill();
  keptLoads[0].faults.silent = true;
  comeBack(5000);
  platform->time.runFor(8000);
  EXPECT_FALSE(anyBoxWith(platform->prompter, "応答しません"));
  platform->time.runFor(3000);
  std::vector<std::string> named;
  for (const auto& box : platform->prompter.boxes)
    if (box.text.find("応答しません") != std::string::npos) named.push_back(box.text);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_TRUE(named[0].starts_with("CH1 ")) << named[0];
  EXPECT_NE(named[0].find("アドレス 0"), std::string::npos) << named[0];
  platform->time.runFor(30'000);
  EXPECT_TRUE(isTrue(run(0).Testing));
  EXPECT_NE(run(0).ComError, ComCode::Ok);
  EXPECT_EQ(platform->prompter.boxes.size(), 1u);
}

// A disk too full for the results file: its box, the test ends as always and
// the file keeps what it held.
TEST_F(TestOptionsRunning, AResultThatCannotBeSavedIsABoxAndTheTestEndsAsAlways) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  launch(1);
  TestResult earlier;
  earlier.file = "earlier.csv";
  earlier.startStamp = "2026/12/21,09:00:00";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(RunResults(folder.path()).add(earlier, platform->time.localNow()));
  const std::string held = folder.read(kRunResultsName);
  ASSERT_GT(held.size(), 8000u);
  options(0).EndTimeSec = 20;
  startTest(0, "full");
  {
    const test::FileSizeLimit full(held.size() / 2);  // room for the sample file's lines
    platform->time.runFor(30'000);
  }
  EXPECT_EQ(run(0).EndCause, EndReason::Time);
  EXPECT_FALSE(platform->loads.load(0).loadOn);
  EXPECT_TRUE(platform->prompter.errorOpen(kResultsSaveError));
  EXPECT_FALSE(platform->prompter.errorOpen("Error : fncCSV_SampleData_Save"));
  EXPECT_EQ(folder.read(kRunResultsName), held);
#endif
}

}  // namespace
}  // namespace kelvora
