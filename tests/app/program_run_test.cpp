// A channel's 試験プログラム at run time: the whole program on virtual time
// against the emulator's loads, each with a straight-line battery (12.6 V full,
// 10.0 V empty, 50 mΩ) that is run before every frame its load takes.
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "battery_bench.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/step_program.h"
#include "files/run_results.h"
#include "files/step_file.h"
#include "files/test_files.h"
#include "program/channel_programs.h"
#include "program/program_checks.h"
#include "program/program_templates.h"
#include "program_folder.h"
#include "settings_line.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/text_lines.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

constexpr double kCellOhm = 0.05;
using test::TakenFrame;

StepEnd endOn(StepQuantity q, StepComparison c, double value, StepAction action = StepAction::Next,
              std::string target = {}) {
  return StepEnd{q, c, value, action, std::move(target)};
}
StepEnd voltageAtMost(double volts) { return endOn(StepQuantity::Voltage, StepComparison::AtMost, volts); }
StepEnd after(double seconds, StepAction action = StepAction::Next, std::string target = {}) {
  return endOn(StepQuantity::StepTime, StepComparison::AtLeast, seconds, action, std::move(target));
}

Step cc(double amps, std::vector<StepEnd> ends, std::string label = {}) {
  Step s;
  s.label = std::move(label);
  s.kind = StepKind::CC;
  s.value = amps;
  s.ends = std::move(ends);
  return s;
}
Step rest(std::vector<StepEnd> ends) {
  Step s;
  s.kind = StepKind::Rest;
  s.ends = std::move(ends);
  return s;
}
Step loop(std::string target, double times, std::optional<StepEnd> until = std::nullopt) {
  Step s;
  s.kind = StepKind::Loop;
  s.target = std::move(target);
  s.value = times;
  s.until = std::move(until);
  return s;
}

StepProgram programOf(std::vector<Step> steps) {
  StepProgram p;
  p.name = "test";
  p.ratedAh = 1;
  p.steps = std::move(steps);
  return p;
}

double number(const std::string& text) {
  double value = 0;
  EXPECT_TRUE(parseDecimal(text, value)) << "'" << text << "'";
  return value;
}

// "h:mm:ss" in seconds.
double durationSeconds(const std::string& text) {
  double seconds = 0;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t colon = std::min(text.find(':', from), text.size());
    seconds = seconds * 60 + number(text.substr(from, colon - from));
    from = colon + 1;
  }
  return seconds;
}

const std::int64_t kStartUtc = test::VirtualTime::utcMs(2026, 12, 22, 9, 0, 0, 0);

class ProgramRunning : public ::testing::Test, protected test::BatteryBench {
 protected:
  ProgramRunning() : BatteryBench(kStartUtc) {
    // The programs in the channels' files, which the program reads at
    // start-up, and the program file beside the sample file as a stand-in
    // writes it.
    beforeStart = [this](Application& a) {
      for (Channel ch : kChannels) ASSERT_TRUE(saveChannelProgram(folder.path(), ch, programs[ch]));
      a.setProgramWrite([this](const std::filesystem::path& path, const StepProgram& program) {
        written.emplace_back(path, program);
        return writeRefusal;
      });
    };
  }
  // Communication on for the first `channels`; CH2 follows CH1 when `group`.
  void launch(int channels, bool group = false, int sampleSec = 1) {
    std::array<const char*, 4> use{test::kF, test::kF, test::kF, test::kF};
    for (int ch = 0; ch < channels; ++ch) use[static_cast<std::size_t>(ch)] = test::kT;
    std::string line = test::settingsLine("1", use, {test::kF, group ? test::kT : test::kF, test::kF, test::kF});
    line.replace(line.find(",1,250"), 6, "," + formatNumber(std::int64_t{sampleSec}, Pattern::Whole) + ",250");
    folder.write("dsetSystem.ini", line);
    platform->prompter.answer(true);  // communication
    for (int address = 0; address < kChannelCount; ++address) {
      test::VirtualLoads::Load& load = platform->loads.load(address);
      load.pcControl = true;
      load.mode = kModeCC;
      load.ccData = 2500;
      load.battery.capacityAh = 1;
      load.battery.resistanceOhm = kCellOhm;
    }
    open();
  }
  bool runUntilEnded(int ch, std::int64_t limitMs) {
    return platform->time.runUntilTrue([&] { return !isTrue(run(ch).Testing); }, limitMs);
  }
  ChannelRun& run(int ch) { return app->state().Run[Channel{ch}]; }
  std::vector<std::string> lines(const std::string& file) { return test::cp932FileLines(folder / file); }
  // The steps file's lines, each split into its columns, the header left out.
  std::vector<std::vector<std::string>> stepRows(const std::string& base) {
    const std::vector<std::string> all = lines(stepsFileName(base));
    EXPECT_FALSE(all.empty());
    if (all.empty()) return {};
    EXPECT_EQ(all[0], kStepsHeader);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < all.size(); ++i) {
      rows.push_back(test::splitCommas(all[i]));
      EXPECT_EQ(rows.back().size(), 15u) << all[i];
      if (rows.back().size() != 15u) rows.back().resize(15);
    }
    return rows;
  }
  std::optional<TestResult> resultOf(const std::string& base) {
    for (const TestResult& r : RunResults(folder.path()).read())
      if (r.file == sampleFileName(base)) return r;
    return std::nullopt;
  }
  // The graph window's 状態 cell of the channel as it shows now.
  std::string stateCell(Channel ch) {
    app->graph().refresh();
    return app->graph().table().item(ch.index(), 0)->text().toStdString();
  }
  std::vector<TakenFrame> framesOf(int address, int command) const {
    std::vector<TakenFrame> out;
    for (const TakenFrame& f : BatteryBench::framesOf(address))
      if (f.command == command) out.push_back(f);
    return out;
  }

  PerChannel<std::optional<StepProgram>> programs;
  std::vector<std::pair<std::filesystem::path, StepProgram>> written;
  std::optional<std::string> writeRefusal;
};

// Three falling currents, each ending on its own voltage: each a settings push
// the load took, each a line of the steps file as its end found it, and the
// program's end the test's.
TEST_F(ProgramRunning, ThreeStagesEndEachOnItsVoltage) {
  programs[kCh1] = programOf(
      {cc(2, {voltageAtMost(11.8)}, "s1"), cc(1, {voltageAtMost(11.2)}, "s2"), cc(0.5, {voltageAtMost(10.6)}, "s3")});
  launch(1);
  startTest(0, "stages");
  // The panel and the graph window name the step while it runs.
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return app->state().StepStages[kCh1].Number == 2; }, 3600 * 1000));
  platform->time.runFor(200);
  EXPECT_TRUE(app->window().panel(kCh1).lblStep->isVisible());
  EXPECT_EQ(app->window().panel(kCh1).lblStep->text().toStdString(), "2/3 s2");
  EXPECT_EQ(stateCell(kCh1), "試験中 2/3 s2");
  ASSERT_TRUE(runUntilEnded(0, 2 * 3600 * 1000));
  EXPECT_EQ(run(0).EndCause, EndReason::Program);

  std::vector<int> pushed;
  for (const TakenFrame& f : framesOf(0, kSettingFrame)) pushed.push_back(f.ccData);
  EXPECT_EQ(pushed, (std::vector<int>{2000, 1000, 500}));

  const auto rows = stepRows("stages");
  ASSERT_EQ(rows.size(), 3u);
  const char* ends[] = {"voltage <= 11.8 V next", "voltage <= 11.2 V next", "voltage <= 10.6 V next"};
  const char* setpoints[] = {"2.000", "1.000", "0.500"};
  const double limits[] = {11.8, 11.2, 10.6};
  // Straight line: 2.6 V per Ah of open-circuit voltage, less I × 50 mΩ.
  const double drawnAt[] = {(12.6 - 11.8 - 2 * kCellOhm) / 2.6, (12.6 - 11.2 - 1 * kCellOhm) / 2.6,
                            (12.6 - 10.6 - 0.5 * kCellOhm) / 2.6};
  double before = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r[0], formatNumber(std::int64_t(i + 1), Pattern::Whole));
    EXPECT_EQ(r[1], "s" + formatNumber(std::int64_t(i + 1), Pattern::Whole));
    EXPECT_EQ(r[2], "cc");
    EXPECT_EQ(r[3], setpoints[i]);
    EXPECT_EQ(r[7], ends[i]);
    EXPECT_LE(number(r[12]), limits[i]);
    EXPECT_GT(number(r[12]), limits[i] - 0.01);
    EXPECT_NEAR(number(r[10]), drawnAt[i], 0.005);
    EXPECT_NEAR(number(r[8]), drawnAt[i] - before, 0.005);
    EXPECT_NEAR(number(r[9]), number(r[8]) * (number(r[11]) + number(r[12])) / 2, 0.01);
    EXPECT_TRUE(r[13].empty() && r[14].empty());
    if (i > 0) EXPECT_EQ(r[4], rows[i - 1][5]);
    before = drawnAt[i];
  }
  EXPECT_FALSE(test::hasWriteBits(folder / stepsFileName("stages")));
  const std::optional<TestResult> result = resultOf("stages");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->end, EndReason::Program);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, folder / programFileName("stages"));
  EXPECT_EQ(written[0].second, *programs[kCh1]);
}

// Kinds of the steps file's lines, in order.
std::vector<std::string> kindsOf(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> kinds;
  for (const auto& r : rows) kinds.push_back(r[2]);
  return kinds;
}

// A discharge and a rest, back to the discharge twice: three rounds, each rest
// a control push that switches the load off while the test runs on, the load
// on again only once the next discharge's setpoint was taken. The rest's line
// keeps the cell's voltage at its end, above the last under load.
TEST_F(ProgramRunning, ALoopWithACountRestsWithTheLoadOffAndOnAgain) {
  programs[kCh1] = programOf({cc(1, {after(60)}, "d"), rest({after(30)}), loop("d", 2)});
  launch(1);
  startTest(0, "rounds");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  EXPECT_EQ(run(0).EndCause, EndReason::Program);
  const auto rows = stepRows("rounds");
  EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"cc", "rest", "cc", "rest", "cc", "rest"}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][0], formatNumber(std::int64_t(i + 1), Pattern::Whole));
    EXPECT_EQ(rows[i][7], "time >= " + std::string(i % 2 == 0 ? "60" : "30") + " s next");
    if (i % 2 == 1) {
      EXPECT_EQ(rows[i][13], rows[i][12]);
      EXPECT_GT(number(rows[i][12]), number(rows[i - 1][12]) + 0.04);  // the 50 mΩ drop of 1 A is back
      EXPECT_NEAR(number(rows[i][8]), 0, 1e-4);
    } else {
      EXPECT_NEAR(number(rows[i][8]), 60.0 / 3600, 0.001);
      EXPECT_TRUE(rows[i][13].empty());
    }
  }
  // Off until the first setpoint is taken, off for each rest, on again after
  // each settings push, off at the end.
  std::vector<bool> switched;
  for (const TakenFrame& f : framesOf(0, kControlFrame))
    if (switched.empty() || switched.back() != f.loadOn) switched.push_back(f.loadOn);
  EXPECT_EQ(switched, (std::vector<bool>{false, true, false, true, false, true, false}));
  for (const TakenFrame& f : framesOf(0, kControlFrame)) {
    if (!f.loadOn) continue;
    // Never switched on at a setpoint other than the discharge's.
    EXPECT_EQ(f.ccData, 1000);
  }
  // The test ran on through each rest: its sample lines show the load off.
  int offLines = 0;
  for (const std::string& line : lines("rounds.csv")) offLines += line.find(",OFF,") != std::string::npos;
  EXPECT_GE(offLines, 3 * 29);
}

// Two minutes at 2 A, again until a round ends at 11.5 V or below, then a stop
// with its reason: the results line names it, as does the steps file's last end.
TEST_F(ProgramRunning, ALoopUntilItsConditionThenAStopWithItsReason) {
  programs[kCh1] = programOf(
      {cc(2, {after(120)}, "d"), loop("d", 0, voltageAtMost(11.5)), cc(0.5, {after(60, StepAction::Stop, "完了")})});
  launch(1);
  startTest(0, "until");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  const auto rows = stepRows("until");
  ASSERT_GE(rows.size(), 3u);
  // 12.5 V less 2.6 V per Ah at 2 A: 11.5 V after 0.385 Ah, in the sixth round.
  EXPECT_EQ(rows.size(), 7u);
  for (std::size_t i = 0; i + 2 < rows.size(); ++i) EXPECT_GT(number(rows[i][12]), 11.5) << i;
  EXPECT_LE(number(rows[rows.size() - 2][12]), 11.5);
  EXPECT_EQ(rows.back()[3], "0.500");
  EXPECT_EQ(rows.back()[7], "time >= 60 s stop 完了");
  EXPECT_EQ(run(0).EndCause, EndReason::Program);
  const std::optional<TestResult> result = resultOf("until");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->end, EndReason::Program);
  EXPECT_EQ(result->endDetail, "完了");
}

struct LimitCase {
  const char* name;
  StepLimits limits;
  const char* reason;
  double atAh;  // the test's Ah when the limit ends it, about
};

class ProgramLimits : public ProgramRunning, public ::testing::WithParamInterface<LimitCase> {};

// Each safety limit ends a test whose steps would run on, with its reason in
// the results line and as the running step's end.
TEST_P(ProgramLimits, EndTheTestWithTheirReason) {
  const LimitCase& c = GetParam();
  StepProgram p = programOf({cc(2, {voltageAtMost(10.6)})});
  p.limits = c.limits;
  programs[kCh1] = p;
  launch(1);
  startTest(0, "limit");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  EXPECT_EQ(run(0).EndCause, EndReason::Limit);
  EXPECT_EQ(run(0).EndDetail, c.reason);
  const auto rows = stepRows("limit");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][7], c.reason);
  EXPECT_NEAR(number(rows[0][10]), c.atAh, 0.003);
  const std::optional<TestResult> result = resultOf("limit");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->end, EndReason::Limit);
  EXPECT_EQ(result->endDetail, c.reason);
  platform->time.runFor(2000);
  EXPECT_FALSE(platform->loads.load(0).loadOn);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ProgramLimits,
    ::testing::Values(LimitCase{"LowestVoltage", StepLimits{12.0, 0, 0}, "最低電圧", (12.5 - 12.0) / 2.6},
                      LimitCase{"LongestTime", StepLimits{0, 300, 0}, "最長時間", 2.0 * 300 / 3600},
                      LimitCase{"MostAh", StepLimits{0, 0, 0.1}, "最大容量", 0.1}),
    test::RowName());

// A minute at 1 A, a 5 A pulse of 5 s after it, then on: the pulse reads the
// cell's 50 mΩ as the 試験条件 pulse would, in its line of the steps file (a
// large cell, so that what the pulse draws moves its voltage by nothing).
TEST_F(ProgramRunning, APulseStepMeasuresTheCellsResistance) {
  Step pulse;
  pulse.kind = StepKind::Pulse;
  pulse.value = 5;
  pulse.seconds = 5;
  programs[kCh1] = programOf({cc(1, {after(60)}), pulse, cc(1, {after(30, StepAction::Stop, "done")})});
  launch(1);
  platform->loads.load(0).battery.capacityAh = 1000;  // its voltage does not drift during the pulse
  startTest(0, "pulse");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  const auto rows = stepRows("pulse");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][2], "pulse");
  EXPECT_EQ(rows[1][3], "5.000");
  EXPECT_EQ(rows[1][7], "time >= 5 s next");
  EXPECT_NEAR(number(rows[1][14]), kCellOhm * 1000, 1.0);
  EXPECT_TRUE(rows[0][14].empty() && rows[2][14].empty());
  std::vector<int> pushed;
  for (const TakenFrame& f : framesOf(0, kSettingFrame)) pushed.push_back(f.ccData);
  EXPECT_EQ(pushed, (std::vector<int>{1000, 5000, 1000}));
}

// Killed five minutes into a ten-minute step, back a minute later: the step
// goes on at its own level, its time counting the test clock's (the time away
// counts nothing), and its line keeps its start and sums its whole charge.
TEST_F(ProgramRunning, AResumedTestGoesOnInItsStep) {
  programs[kCh1] = programOf(
      {cc(1, {after(60)}, "first"), cc(2, {after(600)}, "long"), cc(1, {after(60, StepAction::Stop, "fin")})});
  launch(1);
  startTest(0, "resumed");
  platform->time.runFor(360'000);
  ASSERT_EQ(app->state().StepStages[kCh1].Number, 2);
  kill();
  EXPECT_NE(folder.read("kelvora-journal.txt").find("\tstep=1\tsteprun=2\t"), std::string::npos)
      << folder.read("kelvora-journal.txt");
  frames.clear();
  comeBack(60'000);
  EXPECT_TRUE(isTrue(run(0).Testing));
  EXPECT_EQ(app->state().StepStages[kCh1].Number, 2);
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  // The load drew on throughout: off only at the test's end.
  const std::vector<TakenFrame> controls = framesOf(0, kControlFrame);
  ASSERT_FALSE(controls.empty());
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) EXPECT_TRUE(controls[i].loadOn) << i;
  EXPECT_EQ(run(0).EndDetail, "fin");
  const auto rows = stepRows("resumed");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][1], "long");
  EXPECT_EQ(rows[1][4], rows[0][5]);
  EXPECT_NEAR(number(rows[1][8]), 2.0 * 600 / 3600, 0.003);
  EXPECT_NEAR(durationSeconds(rows[1][6]), 600, 1);
  EXPECT_EQ(rows[2][0], "3");
  // Taken up at its own level first, then the next step's.
  std::vector<int> pushed;
  for (const TakenFrame& f : framesOf(0, kSettingFrame)) pushed.push_back(f.ccData);
  EXPECT_EQ(pushed, (std::vector<int>{2000, 1000}));
}

// Killed in a rest: taken up again the load stays off, the rest ends after its
// own two minutes of the test clock, and only then the load goes on.
TEST_F(ProgramRunning, AResumedRestRestsOn) {
  programs[kCh1] = programOf({cc(1, {after(60)}), rest({after(120)}), cc(1, {after(30, StepAction::Stop, "fin")})});
  launch(1);
  startTest(0, "rest");
  platform->time.runFor(100'000);
  ASSERT_TRUE(app->state().StepStages[kCh1].Rest);
  const std::vector<std::int32_t> changes = app->state().StepStages[kCh1].ChangesSec;
  const std::int32_t restFrom = changes.back();
  kill();
  frames.clear();
  comeBack(30'000);
  // The graph marks the step changes before the restart again.
  EXPECT_EQ(app->state().StepStages[kCh1].ChangesSec.size(), changes.size());
  for (std::size_t i = 0; i < std::min(changes.size(), app->state().StepStages[kCh1].ChangesSec.size()); ++i)
    EXPECT_NEAR(app->state().StepStages[kCh1].ChangesSec[i], changes[i], 1) << i;
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return app->state().StepStages[kCh1].Number == 3; }, 200'000));
  EXPECT_GE(run(0).ElapsedSec, restFrom + 120);
  EXPECT_LE(run(0).ElapsedSec, restFrom + 122);
  const std::size_t restEnded = frames.size();
  for (std::size_t i = 0; i < restEnded; ++i) EXPECT_FALSE(frames[i].loadOn) << i;
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  const auto rows = stepRows("rest");
  EXPECT_EQ(kindsOf(rows), (std::vector<std::string>{"cc", "rest", "cc"}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(durationSeconds(rows[1][6]), 120, 1);
  EXPECT_FALSE(rows[1][13].empty());
}

Step stepOf(StepKind kind, double value, std::vector<StepEnd> ends) {
  Step s = cc(value, std::move(ends));
  s.kind = kind;
  return s;
}

// CH2 follows CH1: one 開始 starts both, each with its own program. CH1 runs
// CC; CH2 a constant power its load takes in 0.1 W, then a resistance in
// 0.01 Ω, each a settings frame its read-back verified.
TEST_F(ProgramRunning, AGroupStartsTogetherEachWithItsOwnProgram) {
  programs[kCh1] = programOf({cc(1, {after(120, StepAction::Stop, "one")})});
  programs[Channel{1}] = programOf(
      {stepOf(StepKind::CP, 12.5, {after(60)}), stepOf(StepKind::CR, 25, {after(60, StepAction::Stop, "two")})});
  launch(2, true);
  platform->prompter.answer(true);
  app->window().panel(Channel{1}).txtFileName->setText("second");
  startTest(0, "first");
  ASSERT_TRUE(isTrue(run(1).Testing));
  ASSERT_TRUE(
      platform->time.runUntilTrue([&] { return !isTrue(run(0).Testing) && !isTrue(run(1).Testing); }, 3600 * 1000));
  EXPECT_EQ(run(0).EndDetail, "one");
  EXPECT_EQ(run(1).EndDetail, "two");
  const std::vector<TakenFrame> second = framesOf(1, kSettingFrame);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].mode, kModeCP);
  EXPECT_EQ(second[0].cpData, 125);
  EXPECT_EQ(second[1].mode, kModeCR);
  EXPECT_EQ(second[1].crData, 2500);
  EXPECT_EQ(framesOf(0, kSettingFrame).at(0).ccData, 1000);
  const auto rows = stepRows("second");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "cp");
  EXPECT_EQ(rows[0][3], "12.5");
  EXPECT_EQ(rows[1][2], "cr");
  EXPECT_EQ(rows[1][3], "25.00");
  // 25 Ω across some 12.4 V: half an ampere.
  EXPECT_NEAR(number(rows[1][8]), 12.4 / 25 * 60 / 3600, 0.0005);
  EXPECT_EQ(stepRows("first").size(), 1u);
  // The sample lines show each step's mode and setpoint as the load reports them.
  std::vector<std::string> shown;
  for (const std::string& line : lines("second.csv")) {
    const auto columns = test::splitCommas(line);
    if (columns.size() < 7 || columns[10] != "ON") continue;
    const std::string setting = columns[5] + " " + columns[6];
    if (shown.empty() || shown.back() != setting) shown.push_back(setting);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"CP 12.5", "CR 25.00"}));
}

// A test with 試験条件 and no program: no steps file, no program file, a
// journal of the second version and a results line without a reason, its load
// pushed nothing but the channel's own setting.
TEST_F(ProgramRunning, WithoutAProgramATestRunsAsBefore) {
  launch(1);
  app->state().Options[kCh1].EndTimeSec = 120;
  startTest(0, "plain");
  platform->time.runFor(30'000);
  EXPECT_FALSE(app->window().panel(kCh1).lblStep->isVisible());
  EXPECT_EQ(stateCell(kCh1), "試験中");
  EXPECT_TRUE(folder.read("kelvora-journal.txt").starts_with("Kelvora run journal 2\n"));
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  EXPECT_EQ(run(0).EndCause, EndReason::Time);
  EXPECT_FALSE(std::filesystem::exists(folder / stepsFileName("plain")));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(framesOf(0, kSettingFrame).empty());
  const std::string results = folder.read(kRunResultsName);
  EXPECT_NE(results.find("\tend=time\t"), std::string::npos) << results;
  EXPECT_EQ(results.find("reason="), std::string::npos) << results;
  EXPECT_FALSE(app->state().StepStages[kCh1].Active);
  EXPECT_FALSE(app->window().panel(kCh1).lblStep->isVisible());
}

// Lines a minute apart, and one whenever the voltage moved 50 mV since the
// last: at 2 A the cell falls that far in some 35 s, and a rest's recovery
// of the 100 mV drop is a line at once.
TEST_F(ProgramRunning, ALineWheneverTheVoltageMovedItsDelta) {
  StepProgram p = programOf({cc(2, {after(600)}), rest({after(120, StepAction::Stop, "fin")})});
  p.sampleDeltaVolt = 0.05;
  programs[kCh1] = p;
  launch(1, false, 60);
  startTest(0, "delta");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  const std::vector<std::string> all = lines("delta.csv");
  ASSERT_GT(all.size(), 3u);
  int moved = 0;
  for (std::size_t i = 2; i + 1 < all.size(); ++i) {
    const auto before = test::splitCommas(all[i - 1]);
    const auto line = test::splitCommas(all[i]);
    const bool onPeriod = line[1].ends_with(":00");
    const bool onMove = std::abs(number(line[3]) - number(before[3])) >= 0.05;
    EXPECT_TRUE(onPeriod || onMove) << all[i - 1] << "\n" << all[i];
    // Under load no line lies further from the one before than the delta and a reading's fall.
    if (line[10] == "ON" && before[10] == "ON") EXPECT_LT(std::abs(number(line[3]) - number(before[3])), 0.052);
    moved += onMove && !onPeriod;
  }
  // 2.6 V per Ah: 0.87 V over the ten minutes, more than one line of its own a minute.
  EXPECT_GE(moved, 10);
  bool restLine = false;
  for (const std::string& line : all) restLine = restLine || line.find(",OFF,") != std::string::npos;
  EXPECT_TRUE(restLine);
}

struct EndCase {
  const char* name;
  StepEnd end;
  const char* text;  // as the steps file names it
  double atSec;      // the step's time when it is met, about
};

class ProgramEnds : public ProgramRunning, public ::testing::WithParamInterface<EndCase> {};

// Each quantity a step's end looks at, alone on a 2 A step of a cell that
// falls 2.6 V per Ah (1.44 mV/s): the step ends when it is met, and its line
// names it.
TEST_P(ProgramEnds, EndTheStepWhenMet) {
  const EndCase& c = GetParam();
  programs[kCh1] = programOf({cc(1, {after(30)}), cc(2, {c.end}), cc(1, {after(10, StepAction::Stop, "fin")})});
  launch(1);
  startTest(0, "end");
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  const auto rows = stepRows("end");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][7], c.text);
  EXPECT_NEAR(durationSeconds(rows[1][6]), c.atSec, 2.0) << rows[1][6];
  EXPECT_EQ(rows[2][0], "3");
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, ProgramEnds,
    ::testing::Values(
        EndCase{"Drop", endOn(StepQuantity::VoltageDrop, StepComparison::AtLeast, 0.1), "drop >= 0.1 V next",
                0.1 / (2.6 * 2 / 3600)},
        EndCase{"Slope", endOn(StepQuantity::VoltageSlope, StepComparison::AtMost, -0.001), "slope <= -0.001 V/s next", 30},
        EndCase{"StepAh", endOn(StepQuantity::StepAh, StepComparison::AtLeast, 0.05), "ah >= 0.05 Ah next", 90},
        EndCase{"StepWh", endOn(StepQuantity::StepWh, StepComparison::AtLeast, 0.5), "wh >= 0.5 Wh next",
                0.5 / (2 * 12.4) * 3600},
        EndCase{"TestAh", endOn(StepQuantity::TestAh, StepComparison::AtLeast, 0.1), "test-ah >= 0.1 Ah next",
                (0.1 - 30.0 / 3600) / 2 * 3600},
        EndCase{"TestWh", endOn(StepQuantity::TestWh, StepComparison::AtLeast, 1), "test-wh >= 1 Wh next",
                (1 - 12.5 * 30 / 3600) / (2 * 12.4) * 3600}),
    test::RowName());

// Killed in the middle of a pulse, the load left at I2: taken up again the
// pulse is given up and redone from the level before it, and measures the cell.
TEST_F(ProgramRunning, AResumedPulseIsRedoneFromTheLevelBeforeIt) {
  Step pulse = stepOf(StepKind::Pulse, 5, {});
  pulse.seconds = 20;
  programs[kCh1] = programOf({cc(1, {after(60)}), pulse, cc(1, {after(30, StepAction::Stop, "fin")})});
  launch(1);
  platform->loads.load(0).battery.capacityAh = 1000;
  startTest(0, "pulse");
  ASSERT_TRUE(platform->time.runUntilTrue([&] { return platform->loads.load(0).ccData == 5000; }, 120'000));
  platform->time.runFor(10'000);
  kill();
  frames.clear();
  comeBack(5'000);
  ASSERT_TRUE(runUntilEnded(0, 3600 * 1000));
  std::vector<int> pushed;
  for (const TakenFrame& f : framesOf(0, kSettingFrame)) pushed.push_back(f.ccData);
  EXPECT_EQ(pushed, (std::vector<int>{1000, 5000, 1000}));
  const auto rows = stepRows("pulse");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_NEAR(number(rows[1][14]), kCellOhm * 1000, 1.0);
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

// Every template the dialog offers, made for this bench's 1 Ah cells, passes
// the checks of a 3710A channel and runs in virtual time to the end its
// program gives it, leaving a line of the steps file for each step it ran; the
// pulse map reads the cell's resistance at every tenth of its charge.
class TemplateRunning : public ProgramRunning, public ::testing::WithParamInterface<TemplateEntry> {};

TEST_P(TemplateRunning, RunsToItsEnd) {
  TemplateFigures figures;
  figures.ratedAh = 1;
  figures.amp = 0.5;
  figures.watt = 6;
  figures.endVolt = 10.5;
  figures.restSec = 120;
  figures.mapRestSec = 60;
  figures.pulseAmp = 2;
  figures.pulseSec = 5;
  figures.afterPulseSec = 10;
  const StepProgram program = templateProgram(GetParam().kind, figures);
  programs[kCh1] = program;
  launch(1);
  EXPECT_EQ(programRefusals(program, channelCapacity(app->state().Setting[kCh1], 250)), std::vector<std::string>{});
  startTest(0, "template");
  ASSERT_TRUE(runUntilEnded(0, 12 * 3600 * 1000)) << GetParam().name;
  EXPECT_EQ(run(0).EndCause, EndReason::Program) << GetParam().name;
  const auto rows = stepRows("template");
  ASSERT_FALSE(rows.empty());
  if (GetParam().kind != ProgramTemplate::PulseMap) return;
  // From rest to the pulse's end: the cell's 50 mΩ and the fall of its
  // open-circuit voltage under the pulse's own charge (2.6 V per Ah).
  const double expected = (kCellOhm + 2.6 * figures.pulseSec / 3600) * 1000;
  int readings = 0;
  for (const auto& row : rows) {
    if (row[2] != "pulse" || row[14].empty()) continue;
    ++readings;
    EXPECT_NEAR(number(row[14]), expected, 1.0) << row[10];
  }
  EXPECT_GE(readings, 8);
}

const char* const kTemplateRowNames[] = {"ConstantCurrent", "ConstantPower", "FallingCurrent", "RestRecover",
                                          "PulseMap"};

INSTANTIATE_TEST_SUITE_P(Templates, TemplateRunning, ::testing::ValuesIn(kProgramTemplates),
                         [](const ::testing::TestParamInfo<TemplateEntry>& info) {
                           return std::string(kTemplateRowNames[static_cast<int>(info.param.kind)]);
                         });

}  // namespace

// A template row in a test's messages: its name as the dialog offers it.
static void PrintTo(const TemplateEntry& entry, std::ostream* os) { *os << entry.name; }

}  // namespace kelvora
