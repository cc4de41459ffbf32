// The live figures, fed by the real sample-file code as it writes, against the
// report's reading of the same files.
#include "results/live_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "files/file_line_append.h"
#include "files/sample_log.h"
#include "results/figure_text.h"
#include "results/sample_file.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

class LiveRunsTest : public ::testing::Test {
 protected:
  LiveRunsTest() {
    state.Tables.fill();
    log.addSink(live);
    for (int ch = 0; ch < kChannelCount; ++ch) startTest(ch, "cell" + std::to_string(ch + 1));
  }

  void startTest(int ch, const std::string& name) {
    state.Run[Channel{ch}].FileName = name;
    state.Run[Channel{ch}].FileMade = kFalse;
    state.Run[Channel{ch}].ElapsedSec = 0;
    state.Setting[Channel{ch}].EndVolt = 10.5;
    DeviceStatus& s = state.Status[Channel{ch}];
    s.TestMode = kModeCC;
    s.LoadOn = kTrue;
  }

  // One second of a test on every channel in the list: the discharge moves on
  // and each channel samples once, as the test clock makes it.
  void second(std::initializer_list<int> channels) {
    for (int ch : channels) {
      DeviceStatus& s = state.Status[Channel{ch}];
      const int t = state.Run[Channel{ch}].ElapsedSec++;
      s.pvVolt = 12.6 - t * 0.0013 * (ch + 1);
      s.pvAmp = 2.0 + ch + (t % 11) * 0.0007;
      s.pvWat = s.pvVolt * s.pvAmp;
      state.Run[Channel{ch}].ElapsedText = t == 0 ? "0"
                                                  : "0:" + formatNumber(std::int64_t{t / 60}, Pattern::Digits2) + ":" +
                                                        formatNumber(std::int64_t{t % 60}, Pattern::Digits2);
      log.subSample_Save(Channel{ch});
    }
    time.runFor(1000);
  }

  RunSummary reportOf(const std::string& name) const {
    std::ostringstream err;
    const FileReport report = readSampleFile((folder / (name + ".csv")).string(), false, err);
    EXPECT_TRUE(report.summary) << err.str();
    return report.summary.value_or(RunSummary{});
  }

  std::filesystem::path folder = test::freshTestFolder("results");
  test::VirtualTime time;
  test::ScriptedPrompter prompter;
  State state;
  SampleLog log{state, time, prompter, folder};
  LiveRuns live;
};

TEST_F(LiveRunsTest, AtTheEndOfARunItsFiguresAreTheReportsOverTheWrittenFile) {
  for (int s = 0; s < 1800; ++s) second({0, 1, 2, 3});
  for (Channel ch : kChannels) {
    const RunSummary fromFile = reportOf("cell" + std::to_string(ch.number()));
    const RunSummary shown = live.figures(ch).summary();
    EXPECT_EQ(figureText(shown.capacityAh), figureText(fromFile.capacityAh)) << channelName(ch);
    EXPECT_EQ(figureText(shown.energyWh), figureText(fromFile.energyWh)) << channelName(ch);
    EXPECT_EQ(shown.capacityAh, fromFile.capacityAh) << channelName(ch);  // the same sums, not only the same digits
    EXPECT_EQ(shown.energyWh, fromFile.energyWh) << channelName(ch);
    EXPECT_EQ(shown.lines, 1800u);
    EXPECT_EQ(shown.minVolts, fromFile.minVolts);
    EXPECT_EQ(live.fileName(ch), "cell" + std::to_string(ch.number()));
  }
  EXPECT_LT(live.bytes(), 4u << 20);
}

TEST_F(LiveRunsTest, ASampleThatCouldNotBeWrittenIsNotShown) {
  for (int s = 0; s < 10; ++s) second({0});
  // The file gives way to a folder of its name: the next line cannot be written.
  const std::filesystem::path file = folder / "cell1.csv";
  kelvora::test::removeReadOnlyFile(file);
  std::filesystem::create_directory(file);
  const std::uint64_t before = live.changes();
  second({0});
  EXPECT_EQ(prompter.texts().size(), 1u);  // the error box of the lost sample
  EXPECT_EQ(live.figures(Channel{0}).summary().lines, 10u);
  EXPECT_EQ(live.figures(Channel{0}).curve().samples(), 10u);
  EXPECT_EQ(live.changes(), before);
}

TEST_F(LiveRunsTest, ALineThatReachedTheFileIsShownEvenWhenItStayedWritable) {
  // The line is written but the file keeps its write permission: the box says
  // so, and the line is in the file the report reads, so it is shown too.
  SampleLog unprotected{state, time, prompter, folder,
                        [](const std::filesystem::path& path, std::string_view line, std::error_code& cause) {
                          return appendLineWithCause(path, line, cause) == kLineAppended ? kLineUnprotected
                                                                                         : kLineFailed;
                        }};
  unprotected.addSink(live);
  state.Run[Channel{0}].FileName = "open";
  for (int s = 0; s < 5; ++s) {
    state.Status[Channel{0}].pvAmp = 2;
    state.Status[Channel{0}].pvVolt = 12 - s * 0.1;
    state.Run[Channel{0}].ElapsedText = s == 0 ? "0" : "0:00:0" + std::to_string(s);
    unprotected.subSample_Save(Channel{0});
    time.runFor(1000);
  }
  EXPECT_EQ(live.fileName(Channel{0}), "open");
  EXPECT_EQ(live.figures(Channel{0}).summary().lines, 5u);
  EXPECT_EQ(live.figures(Channel{0}).summary().capacityAh, reportOf("open").capacityAh);
}

TEST_F(LiveRunsTest, ANewTestClearsOnlyItsChannelAndAnEndedRunStaysUntilThen) {
  for (int s = 0; s < 30; ++s) second({0, 1});
  // CH1's test ends; CH2 goes on. CH1's curve stays.
  for (int s = 0; s < 30; ++s) second({1});
  EXPECT_EQ(live.figures(Channel{0}).summary().lines, 30u);
  EXPECT_EQ(live.figures(Channel{1}).summary().lines, 60u);

  startTest(0, "cell1");  // taken: the new file is cell1_001
  second({0, 1});
  EXPECT_EQ(live.fileName(Channel{0}), "cell1_001");
  EXPECT_EQ(live.figures(Channel{0}).summary().lines, 1u);
  EXPECT_EQ(live.figures(Channel{1}).summary().lines, 61u);
  EXPECT_TRUE(live.figures(Channel{2}).empty());
}

TEST_F(LiveRunsTest, TheEnvelopeKeepsEachBucketsLowestAndHighestVoltage) {
  for (int s = 0; s < 9000; ++s) second({0});  // more samples than buckets
  const CurveEnvelope& curve = live.figures(Channel{0}).curve();
  ASSERT_LT(curve.buckets().size(), 9000u);
  EXPECT_EQ(curve.buckets().front().volts.max, 12.6);
  EXPECT_EQ(curve.buckets().back().volts.min, reportOf("cell1").minVolts);
  EXPECT_EQ(curve.buckets().back().volts.last, reportOf("cell1").finalVolts);
}

}  // namespace
}  // namespace kelvora
