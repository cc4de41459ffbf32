#include "files/sample_log.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/text_encoding.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "support/text_lines.h"
#include "support/virtual_time.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

const std::string kHeaderUtf8 =
    "日付,時間,経過時間,測定電圧,終止電圧,モード,モード設定値,測定電流,測定抵抗,測定電力,Loadフラグ,アラーム";
const std::string kError = "Error : fncCSV_SampleData_Save";
const std::string kAbsoluteName = KELVORA_TEST_TMP "/files/outside";

// One program folder with a fresh state; the virtual clock starts at
// 2026-12-22 09:00:00 UTC, 18:00:00 local time.
class SampleLogTest : public ::testing::Test {
 protected:
  SampleLogTest() {
    state.Tables.fill();
    state.Run[Channel{0}].FileName = "run";
  }

  std::string header() const { return *utf8ToCp932(kHeaderUtf8) + "\r\n"; }
  std::string csv(const std::string& name) const { return fileBytes(folder / (name + ".csv")); }
  std::vector<std::string> errorBoxes() const {
    std::vector<std::string> out;
    for (const auto& box : prompter.boxes) {
      EXPECT_FALSE(box.question);
      EXPECT_EQ(box.caption, "Kelvora");
      out.push_back(box.text);
    }
    return out;
  }
  void touch(const std::string& name) { test::writeBytes(folder / name, ""); }
  // The error box of CH1's file: the procedure, the channel and the file, the cause.
  std::string errorFor(const std::string& baseName, const std::string& cause) const {
    return kError + "\nCH1 : " + utf8FromPath(folder / pathFromUtf8(baseName + ".csv")) + "\n" + cause;
  }

  fs::path folder = test::freshTestFolder("files");
  test::VirtualTime time;
  test::ScriptedPrompter prompter;
  State state;
  SampleLog log{state, time, prompter, folder};
};

TEST_F(SampleLogTest, FirstSampleWritesHeaderThenDataLineAsCp932WithCrLf) {
  state.Run[Channel{0}].ElapsedText = "0";
  state.Run[Channel{0}].AlarmCode = 10;
  state.Setting[Channel{0}].EndVolt = 10.5;
  DeviceStatus& s = state.Status[Channel{0}];
  s.pvVolt = 12.3456;
  s.pvAmp = 1.2345;
  s.pvOhm = 5.675;
  s.pvWat = 9.15;
  s.TestMode = 1;
  s.TestData = 0.5;
  s.LoadOn = kTrue;
  state.Setting[Channel{0}].TestMode = 3;  // the columns follow the device, not the settings

  log.subSample_Save(Channel{0});

  const std::string bytes = csv("run");
  EXPECT_EQ(bytes.substr(0, 4), "\x93\xFA\x95\x74");  // 日付, no byte-order mark
  EXPECT_EQ(bytes, header() + "2026/12/22,18:00:00,0,12.346,10.500,CC,0.500,1.235,5.68,9.2,ON,10\r\n");
  EXPECT_EQ(state.Run[Channel{0}].FileName, "run");
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].FileMade));
  EXPECT_TRUE(prompter.boxes.empty());
}

// A Japanese name goes to the disk as it stands (on Windows as its wide name,
// never through the ANSI code page), for the name search as for the writes.
TEST_F(SampleLogTest, JapaneseNameIsSearchedAndWrittenUnchanged) {
  const std::string name = "電池試験①ｶﾅ～";
  test::writeBytes(folder / pathFromUtf8(name + ".csv"), "");
  state.Run[Channel{0}].FileName = name;

  log.subSample_Save(Channel{0});

  EXPECT_EQ(state.Run[Channel{0}].FileName, name + "_001");
  EXPECT_EQ(fileNamesIn(folder), (std::vector<std::string>{name + ".csv", name + "_001.csv"}));
  EXPECT_EQ(fileBytes(folder / pathFromUtf8(name + "_001.csv")).substr(0, header().size()), header());
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SampleLogTest, StatusBeforeAnyReplyAndSingleDigitDatesWithTheirZeros) {
  test::VirtualTime earlyJanuary(test::VirtualTime::utcMs(2027, 1, 4, 18, 4, 5, 0));
  const SampleLog janLog(state, earlyJanuary, prompter, folder);
  EXPECT_EQ(janLog.fncCSV_SampleData_Line(Channel{1}), "2027/01/05,03:04:05,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0");
}

struct LineCase {
  const char* name;
  std::int16_t mode;
  double setpoint;
  Flag loadOn;
  std::int16_t alarm;
  const char* modeText;
  const char* setpointText;
  const char* loadText;
  const char* alarmText;
};

class SampleLineTest : public SampleLogTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SampleLineTest, ModeSetpointLoadAndAlarmColumns) {
  const LineCase& c = GetParam();
  state.Status[Channel{2}].TestMode = c.mode;
  state.Status[Channel{2}].TestData = c.setpoint;
  state.Status[Channel{2}].LoadOn = c.loadOn;
  state.Run[Channel{2}].AlarmCode = c.alarm;
  const auto f = splitCommas(log.fncCSV_SampleData_Line(Channel{2}));
  ASSERT_EQ(f.size(), 12u);
  EXPECT_EQ(f[5], c.modeText);
  EXPECT_EQ(f[6], c.setpointText);
  EXPECT_EQ(f[10], c.loadText);
  EXPECT_EQ(f[11], c.alarmText);
}

INSTANTIATE_TEST_SUITE_P(Columns, SampleLineTest,
                         ::testing::Values(LineCase{"Cc", 1, 0.5, kTrue, 0, "CC", "0.500", "ON", "0"},
                                           LineCase{"Cp", 2, 12.34, kFalse, 13, "CP", "12.3", "OFF", "13"},
                                           LineCase{"CrLoadFlagOne", 3, 5, Flag{1}, -2, "CR", "5.00", "", "-2"},
                                           LineCase{"NoMode", 0, 7, kFalse, 0, "-", "", "OFF", "0"},
                                           LineCase{"ModeFour", 4, 7, kFalse, 0, "-", "", "OFF", "0"},
                                           LineCase{"ModeMinusOne", -1, 7, kFalse, 0, "-", "", "OFF", "0"}),
                         test::RowName());

struct SearchCase {
  const char* name;
  std::vector<std::string> present;
  std::string taken;
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
};

// run.csv and run_001.csv to run_<last>.csv, but for the counter `gap`.
std::vector<std::string> runFilesUpTo(int last, int gap = 0) {
  std::vector<std::string> names{"run.csv"};
  for (int i = 1; i <= last; ++i) {
    if (i != gap) names.push_back("run_" + formatNumber(std::int64_t{i}, Pattern::Digits3) + ".csv");
  }
  return names;
}

class SampleNameSearchTest : public SampleLogTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SampleNameSearchTest, TakesTheFirstFreeNameAndKeepsWritingThere) {
  for (const auto& name : GetParam().present) touch(name);
  log.subSample_Save(Channel{0});
  time.runFor(1000);
  log.subSample_Save(Channel{0});

  EXPECT_EQ(state.Run[Channel{0}].FileName, GetParam().taken);
  const std::string bytes = csv(GetParam().taken);
  EXPECT_EQ(bytes.substr(0, header().size()), header());
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
  for (const auto& name : GetParam().present) EXPECT_EQ(fileBytes(folder / name), "") << name;
  EXPECT_EQ(fileNamesIn(folder).size(), GetParam().present.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Names, SampleNameSearchTest,
                         ::testing::Values(SearchCase{"Free", {}, "run"},
                                           SearchCase{"NameTaken", {"run.csv"}, "run_001"},
                                           SearchCase{"FirstCounterTaken", {"run.csv", "run_001.csv"}, "run_002"},
                                           SearchCase{"GapAtOne", {"run.csv", "run_002.csv"}, "run_001"},
                                           SearchCase{"OtherExtension", {"run.csv", "run_001.txt"}, "run_001"},
                                           SearchCase{"LastCounter", runFilesUpTo(998), "run_999"},
                                           SearchCase{"GapAt500", runFilesUpTo(998, 500), "run_500"}),
                         test::RowName());

TEST_F(SampleLogTest, AllThousandNamesTakenReportsEverySampleInOneBoxAndWritesNothing) {
  for (const auto& name : runFilesUpTo(999)) touch(name);
  log.subSample_Save(Channel{0});
  time.runFor(1000);
  log.subSample_Save(Channel{0});
  const std::string error = errorFor("run", "「run」から「run_999」までの名前がすべて使われています。");
  EXPECT_EQ(errorBoxes(), std::vector<std::string>{error});
  EXPECT_EQ(prompter.laterFailures(error), 1);

  // Once the operator closed it, the next failure opens the box again.
  prompter.closeErrors();
  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_EQ(errorBoxes(), (std::vector<std::string>{error, error}));
  EXPECT_EQ(fileNamesIn(folder).size(), 1000u);
  EXPECT_EQ(fileBytes(folder / "run_999.csv"), "");
  EXPECT_EQ(state.Run[Channel{0}].FileName, "run");
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].FileMade));
}

TEST_F(SampleLogTest, OneLinePerChannelPerSecondOfTheDay) {
  state.Run[Channel{1}].FileName = "other";
  log.subSample_Save(Channel{0});
  time.runFor(999);  // 09:00:00.999, the same second
  log.subSample_Save(Channel{0});
  log.subSample_Save(Channel{1});
  time.runFor(1);
  log.subSample_Save(Channel{0});

  const auto lines = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n') - 1; };
  EXPECT_EQ(lines(csv("run")), 2);
  EXPECT_EQ(lines(csv("other")), 1);
  EXPECT_EQ(state.Run[Channel{0}].LastSaveSec, 9 * 3600 + 1);
}

TEST_F(SampleLogTest, FileIsReadOnlyAfterEachWriteAndAWritableOneIsStillAppended) {
  const fs::path file = folder / "run.csv";
  log.subSample_Save(Channel{0});
  EXPECT_FALSE(test::hasWriteBits(file));
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_FALSE(test::hasWriteBits(file));
  const std::string bytes = csv("run");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
  EXPECT_TRUE(prompter.boxes.empty());
}

struct UnsafeName {
  const char* name;
  std::string fileName;
};

class UnsafeNameTest : public SampleLogTest, public ::testing::WithParamInterface<UnsafeName> {};

TEST_P(UnsafeNameTest, IsRefusedWithTheErrorBoxAndNothingIsMadeAnywhere) {
  // A program folder inside a parent, so that a name leading up or out can be caught.
  const fs::path program = folder / "program";
  fs::create_directory(program);
  SampleLog inner(state, time, prompter, program);
  state.Run[Channel{0}].FileName = GetParam().fileName;

  inner.subSample_Save(Channel{0});

  // The box names the channel and the file as asked for, and why it is none.
  const std::vector<std::string> boxes = errorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(kError + "\nCH1 : ", 0), 0u) << boxes[0];
  EXPECT_EQ(std::count(boxes[0].begin(), boxes[0].end(), '\n'),
            2 + std::count(GetParam().fileName.begin(), GetParam().fileName.end(), '\n'))
      << boxes[0];
  EXPECT_FALSE(boxes[0].ends_with('\n')) << boxes[0];
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"program"});
  EXPECT_TRUE(fileNamesIn(program).empty());
  EXPECT_FALSE(fs::exists(folder / "x.csv"));
  EXPECT_FALSE(fs::exists(kAbsoluteName + ".csv"));
  EXPECT_EQ(state.Run[Channel{0}].FileName, GetParam().fileName);
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].FileMade));
  EXPECT_EQ(state.Run[Channel{0}].LastSaveSec, 9 * 3600);  // the gate took the second all the same
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest,
                         ::testing::Values(UnsafeName{"Up", "../x"}, UnsafeName{"Down", "sub/x"},
                                           UnsafeName{"UpByBackslash", "..\\x"}, UnsafeName{"Dot", "."},
                                           UnsafeName{"DotDot", ".."}, UnsafeName{"Absolute", kAbsoluteName},
                                           UnsafeName{"DriveLetter", "C:x"}, UnsafeName{"Tab", "x\ty"},
                                           UnsafeName{"LineFeed", "x\ny"}, UnsafeName{"Nul", std::string("x\0y", 3)},
                                           UnsafeName{"Delete", "x\x7Fy"}, UnsafeName{"NotUtf8", "\xFF\xFEx"},
                                           UnsafeName{"NoCp932Form", "😀"},
                                           UnsafeName{"TooLong", std::string(300, 'a')}),
                         test::RowName());

TEST_F(SampleLogTest, HeaderThatCannotBeWrittenLeavesNoFileAndTheNextSampleMakesIt) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  touch("run.csv");
  {
    test::FileSizeLimit full(0);
    log.subSample_Save(Channel{0});
  }
  EXPECT_EQ(errorBoxes(), std::vector<std::string>{errorFor("run_001", "File too large")});
  EXPECT_EQ(state.Run[Channel{0}].FileName, "run_001");
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].FileMade));
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"run.csv"});

  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_EQ(state.Run[Channel{0}].FileName, "run_001");
  EXPECT_EQ(csv("run_001").substr(0, header().size()), header());
#endif
}

TEST_F(SampleLogTest, DataLineThatFailsIsLostWholeAndTheNextGoesToTheSameFile) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  log.subSample_Save(Channel{0});
  const std::string first = csv("run");
  time.runFor(1000);
  {
    test::FileSizeLimit almostFull(first.size() + 8);
    log.subSample_Save(Channel{0});
  }
  EXPECT_EQ(errorBoxes(), std::vector<std::string>{errorFor("run", "File too large")});
  EXPECT_EQ(csv("run"), first);
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].FileMade));

  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_EQ(csv("run"), first + "2026/12/22,18:00:02,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0\r\n");
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"run.csv"});
#endif
}

// What names a test is the first data line that reached its file: one that
// failed is none, a new file starts over, and a test taken up again names
// its file's first line, not its last.
TEST_F(SampleLogTest, TheFirstLineIsTheFirstThatReachedTheFile) {
  bool refuse = true;
  SampleLog refusing(state, time, prompter, folder,
                     [&](const fs::path& path, std::string_view line, std::error_code& cause) -> std::int16_t {
                       if (refuse && line != kHeaderUtf8) return kLineFailed;
                       return appendLineWithCause(path, line, cause);
                     });
  const Channel ch{0};
  refusing.subSample_Save(ch);
  EXPECT_EQ(refusing.firstLine(ch), "");
  refuse = false;
  time.runFor(1000);
  refusing.subSample_Save(ch);
  const std::string second = "2026/12/22,18:00:01,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0";
  EXPECT_EQ(refusing.firstLine(ch), second);
  time.runFor(1000);
  refusing.subSample_Save(ch);
  EXPECT_EQ(refusing.firstLine(ch), second);

  state.Run[ch].FileName = "next";
  state.Run[ch].FileMade = kFalse;
  time.runFor(1000);
  refusing.subSample_Save(ch);
  EXPECT_EQ(refusing.firstLine(ch), "2026/12/22,18:00:03,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0");

  state.Run[ch].FileName = "run";
  refusing.takeUpFile(ch);
  EXPECT_EQ(refusing.firstLine(ch), second);
}

// The line is in the file, but the file could not be made read-only again (a file
// system that refuses the change): the file stands, so no numbered file follows,
// and the box says so, also when only the header came back unprotected.
// Making the file takes time (the name search, the header); the line still
// shows the second the gate let it through, so the next second's line does not
// show the same time.
TEST_F(SampleLogTest, TheFirstLineShowsTheSecondItsGateTookEvenWhenMakingTheFileTakesLong) {
  SampleLog slow(state, time, prompter, folder,
                 [&](const fs::path& path, std::string_view line, std::error_code& cause) {
                   if (line == kHeaderUtf8) time.runFor(600);
                   return appendLineWithCause(path, line, cause);
                 });
  time.runFor(700);
  slow.subSample_Save(Channel{0});
  time.runFor(500);
  slow.subSample_Save(Channel{0});
  const std::vector<std::string> lines = test::cp932FileLines(folder / "run.csv");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 19), "2026/12/22,18:00:00");
  EXPECT_EQ(lines[2].substr(0, 19), "2026/12/22,18:00:01");
}

struct UnprotectedCase {
  const char* name;
  bool headerOnly;
  friend void PrintTo(const UnprotectedCase& c, std::ostream* os) { *os << c.name; }
};

class UnprotectedLine : public SampleLogTest, public ::testing::WithParamInterface<UnprotectedCase> {};

TEST_P(UnprotectedLine, CountsAsWrittenTheTestKeepsItsFileAndTheBoxSaysSo) {
  int appends = 0;
  SampleLog unprotected(state, time, prompter, folder,
                        [&](const fs::path& path, std::string_view line, std::error_code& cause) {
                          const bool leftWritable = !GetParam().headerOnly || appends == 0;
                          ++appends;
                          const std::int16_t written = appendLineWithCause(path, line, cause);
                          if (written != kLineAppended || !leftWritable) return written;
                          cause = std::make_error_code(std::errc::operation_not_permitted);
                          return kLineUnprotected;
                        });
  for (int second = 0; second < 3; ++second) {
    unprotected.subSample_Save(Channel{0});
    time.runFor(1000);
  }
  EXPECT_EQ(appends, 4);  // one header, three data lines
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"run.csv"});
  EXPECT_EQ(state.Run[Channel{0}].FileName, "run");
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].FileMade));
  const std::string bytes = csv("run");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);
  EXPECT_EQ(errorBoxes(),
            std::vector<std::string>{errorFor("run", "読み取り専用にできません（Operation not permitted）")});
}

INSTANTIATE_TEST_SUITE_P(Protection, UnprotectedLine,
                         ::testing::Values(UnprotectedCase{"EveryLine", false}, UnprotectedCase{"HeaderAlone", true}),
                         RowName());

TEST_F(SampleLogTest, FileReplacedByAFolderDuringTheTestGivesTheErrorAndTheTestGoesOn) {
  log.subSample_Save(Channel{0});
  removeReadOnlyFile(folder / "run.csv");
  fs::create_directory(folder / "run.csv");
  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_EQ(errorBoxes(), std::vector<std::string>{errorFor("run", "Is a directory")});
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].FileMade));
}

// A starting test gets its file and header before anything else, or the reason
// why it cannot start; the data lines stay as the sample gate lets them through.
TEST_F(SampleLogTest, StartMakesTheFileAndItsFirstLineAsTheFirstSampleWould) {
  EXPECT_EQ(log.startFile(Channel{0}), std::nullopt);
  EXPECT_EQ(csv("run"), header() + "2026/12/22,18:00:00,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0\r\n");
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].FileMade));
  EXPECT_EQ(state.Run[Channel{0}].LastSaveSec, 9 * 3600);
  EXPECT_TRUE(prompter.boxes.empty());
}

// The previous test's last line took this second: the file and its header stand
// at once, the first data line comes with the next second, as it always did.
TEST_F(SampleLogTest, StartInTheSecondOfTheLastLineMakesTheFileAndLeavesTheLineToTheNextSecond) {
  state.Run[Channel{0}].LastSaveSec = 9 * 3600;
  EXPECT_EQ(log.startFile(Channel{0}), std::nullopt);
  EXPECT_EQ(csv("run"), header());
  time.runFor(1000);
  log.subSample_Save(Channel{0});
  EXPECT_EQ(csv("run"), header() + "2026/12/22,18:00:01,,0.000,0.000,-,,0.000,0.00,0.0,OFF,0\r\n");
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"run.csv"});
}

TEST_F(SampleLogTest, StartWithARefusedNameMakesNothingAndSaysWhy) {
  state.Run[Channel{0}].FileName = "cell:4/x";
  EXPECT_EQ(log.startFile(Channel{0}),
            "CH1 : ファイル名「cell:4/x」では試験を開始できません。\n文字「:」は使えません。");
  EXPECT_TRUE(fileNamesIn(folder).empty());
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].FileMade));
  EXPECT_NE(state.Run[Channel{0}].LastSaveSec, 9 * 3600);  // a start in this second still writes its line
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SampleLogTest, StartWhoseHeaderCannotBeWrittenLeavesNoFileAndGivesTheSystemsCause) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  std::optional<std::string> refusal;
  {
    test::FileSizeLimit full(0);
    refusal = log.startFile(Channel{0});
  }
  EXPECT_EQ(refusal, "CH1 : ファイル「" + utf8FromPath(folder / "run.csv") +
                         "」を作れないため、試験を開始できません。\nFile too large");
  EXPECT_TRUE(fileNamesIn(folder).empty());
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].FileMade));
  EXPECT_TRUE(prompter.boxes.empty());
#endif
}

}  // namespace
}  // namespace kelvora::test
