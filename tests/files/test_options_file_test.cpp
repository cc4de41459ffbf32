/*
 * Tests the test options of the four channels as text and as a file on disk. The text tests
 * compare testOptionsText and parseTestOptions with lines written out by hand, then feed the
 * parser foreign and damaged texts. The file tests run a TestOptionsFile in a fresh folder with a
 * scripted prompter and a virtual clock: read() fills the options table at the start, the test
 * changes that table, and save() writes it at the close. What was read matters to the later
 * save(), so the tests call read() first. Message boxes and the folder's contents show the
 * outcome.
 */
#include "files/test_options_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

// The first line must match whole: the same text with a 2 at its end is refused in ForeignOptions
// below.
const std::string kHeader = "Kelvora test options 1\n";
// CH2 ends at 2.5 Ah or 3 h and is graded on 2.6 Ah; CH4 measures its
// resistance with 3 A pulses of 0.5 s, at its start and every 10 % of 2 Ah.
const std::string kCh2Line =
    "channel=2\tendah=2.5\tendwh=0\tendtime=10800\trated=2.6\tpass=80\tirlimit=0\tpulse=0\tpulseamps=0\t"
    "pulsesec=1\tpulsestart=0\tpulsemin=0\tpulsepercent=0\n";
// Once a channel has a line, its unset options are written too. That is why CH2 above has
// pulsesec=1 with its pulses off: 1 is the default, and 0 would be out of range when read back.
const std::string kCh4Line =
    "channel=4\tendah=0\tendwh=0\tendtime=0\trated=2\tpass=0\tirlimit=45.5\tpulse=1\tpulseamps=3\t"
    "pulsesec=0.5\tpulsestart=1\tpulsemin=0\tpulsepercent=10\n";

// The same options as kCh2Line and kCh4Line, so a change here needs one there too. Channel{1} is
// CH2 and Channel{3} is CH4, since the index starts at 0 and the number in the file at 1. CH1 and
// CH3 keep their defaults and so get no line.
PerChannel<TestOptions> example() {
  PerChannel<TestOptions> o;
  TestOptions& ch2 = o[Channel{1}];
  ch2.EndCapacityAh = 2.5;
  ch2.EndTimeSec = 10800;
  ch2.RatedAh = 2.6;
  ch2.PassPercent = 80;
  TestOptions& ch4 = o[Channel{3}];
  ch4.RatedAh = 2;
  ch4.ResistanceLimitMilliohm = 45.5;
  ch4.PulseOn = true;
  ch4.PulseAmps = 3;
  ch4.PulseSec = 0.5;
  ch4.PulseAtStart = true;
  ch4.PulseEveryPercent = 10;
  return o;
}

bool same(const PerChannel<TestOptions>& a, const PerChannel<TestOptions>& b) {
  for (Channel ch : kChannels)
    if (a[ch] != b[ch]) return false;
  return true;
}

TEST(TestOptionsText, HoldsALineForEachChannelWithAnOptionAndReadsBack) {
  const std::string text = testOptionsText(example());
  EXPECT_EQ(text, kHeader + kCh2Line + kCh4Line);
  const TestOptionsReading reading = parseTestOptions(text);
  // An assertion that ends the test, because the next line dereferences the optional.
  ASSERT_TRUE(reading.options) << reading.problem;
  EXPECT_TRUE(same(*reading.options, example()));
  EXPECT_EQ(testOptionsText({}), kHeader);
}

// The lead-acid flags come only on a line that sets them, after the others: a
// line without them is the line every earlier version wrote.
TEST(TestOptionsText, WritesTheLeadAcidFlagsOnlyWhenSet) {
  PerChannel<TestOptions> options = example();
  options[Channel{0}].LeadAcid = true;
  options[Channel{1}].LeadAcid = true;
  options[Channel{1}].GradeOnC25 = true;
  // The lead-acid flag alone is enough to give CH1 a line, and grade25 stays out of it because
  // each flag is written by itself.
  const std::string ch1Line =
      "channel=1\tendah=0\tendwh=0\tendtime=0\trated=0\tpass=0\tirlimit=0\tpulse=0\tpulseamps=0\t"
      "pulsesec=1\tpulsestart=0\tpulsemin=0\tpulsepercent=0\tleadacid=1\n";
  // The line end is cut off first so that the flags join CH2's own line.
  const std::string ch2Line = kCh2Line.substr(0, kCh2Line.size() - 1) + "\tleadacid=1\tgrade25=1\n";
  const std::string text = testOptionsText(options);
  EXPECT_EQ(text, kHeader + ch1Line + ch2Line + kCh4Line);
  const TestOptionsReading reading = parseTestOptions(text);
  ASSERT_TRUE(reading.options) << reading.problem;
  EXPECT_TRUE(same(*reading.options, options));
}

TEST(TestOptionsText, TakesWhatATextEditorLeaves) {
  // A byte order mark, CR LF, blank lines, keys in another order or left out,
  // no line end at the end.
  const TestOptionsReading reading = parseTestOptions(
      "\xEF\xBB\xBFKelvora test options 1\r\n\r\nrated=2.6\tchannel=2\tendah=2.5\tpass=80\t"
      "endtime=10800\r\n\n" +
      kCh4Line.substr(0, kCh4Line.size() - 1));
  ASSERT_TRUE(reading.options) << reading.problem;
  // The first line gives five keys only, so equality also shows that a key left out takes its
  // default, such as pulsesec at 1.
  EXPECT_TRUE(same(*reading.options, example()));
}

// Fifteen significant digits do not bring every double back unchanged, so the long value must be
// written with more. A short one must still stay short: 0.1 may not turn into 0.10000000000000001.
TEST(TestOptionsText, KeepsAValueGivenWithMoreDigitsThanFifteen) {
  const TestOptionsReading given =
      parseTestOptions(kHeader + "channel=3\tendah=4.9999999999999981460026\tirlimit=0.1\n");
  ASSERT_TRUE(given.options) << given.problem;
  const std::string text = testOptionsText(*given.options);
  EXPECT_NE(text.find("\tirlimit=0.1\t"), std::string::npos) << text;
  const TestOptionsReading again = parseTestOptions(text);
  ASSERT_TRUE(again.options) << again.problem;
  EXPECT_TRUE(same(*again.options, *given.options)) << text;
}

// A text that is no options file at all gives none.
struct ForeignText {
  const char* name;
  std::string text;
  std::string problem;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
  // object's bytes.
  friend void PrintTo(const ForeignText& c, std::ostream* os) { *os << c.name; }
};

class ForeignOptions : public ::testing::TestWithParam<ForeignText> {};

TEST_P(ForeignOptions, GivesNoOptionsAndSaysWhy) {
  const TestOptionsReading reading = parseTestOptions(GetParam().text);
  // No options at all, unlike a damaged line further down, where the options are there and only a
  // channel is marked lost.
  EXPECT_FALSE(reading.options);
  EXPECT_EQ(reading.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Texts, ForeignOptions,
                         ::testing::Values(ForeignText{"empty", "", "ファイルが空です。"},
                                           ForeignText{"wrong first line", "Kelvora test options 2\n" + kCh2Line,
                                                       "1 行目が「Kelvora test options 1」ではありません。"},
                                           ForeignText{"foreign file", "0,0,0,0,30,30,30,30\r\n",
                                                       "1 行目が「Kelvora test options 1」ではありません。"}),
                         RowName());

// A damaged line (each given before CH4's good one) costs only the channel it
// names; CH4 keeps its options.
struct DamagedText {
  const char* name;
  std::string lines;
  std::string problem;
  // Channel numbers from 1 in rising order; empty when the line names no channel that exists.
  std::vector<int> lost;
  friend void PrintTo(const DamagedText& c, std::ostream* os) { *os << c.name; }
};

class DamagedOptions : public ::testing::TestWithParam<DamagedText> {};

TEST_P(DamagedOptions, CostOnlyTheirChannelAndSayWhatIsWrongAndWhere) {
  const TestOptionsReading reading = parseTestOptions(kHeader + GetParam().lines + kCh4Line);
  ASSERT_TRUE(reading.options);
  EXPECT_EQ(reading.problem, GetParam().problem);
  std::vector<int> lost;
  for (Channel ch : kChannels) {
    if (reading.lost[ch]) lost.push_back(ch.number());
    // A lost channel goes back to its defaults as a whole. In "key twice" the endah=2 read before
    // the repeat is dropped, and in "channel twice" CH2's first line is dropped although it was
    // good by itself.
    if (ch != Channel{3}) EXPECT_EQ((*reading.options)[ch], TestOptions{}) << ch.number();
  }
  EXPECT_EQ(lost, GetParam().lost);
  EXPECT_EQ((*reading.options)[Channel{3}], example()[Channel{3}]);
}

const std::vector<int> kCh1{1};

// In "value before the channel" the bad value comes first, yet CH2 is still found and marked lost.
// "not a number" shows that an exponent is refused: 1e3 is not taken as 1000. With two damaged
// lines the problems are joined by a line end, in the order of the lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedOptions,
    ::testing::Values(
        DamagedText{"channel twice", kCh2Line + kCh2Line, "3 行目: CH2 の行が二度目です。", {2}},
        DamagedText{"no channel", "endah=2\n", "2 行目: channel がありません。", {}},
        DamagedText{"channel five", "channel=5\n", "2 行目: channel=5 は 1～4 のどれでもありません。", {}},
        DamagedText{"key twice", "channel=1\tendah=2\tendah=3\n", "2 行目: endah が二度あります。", kCh1},
        DamagedText{"unknown key", "channel=1\tendAh=2\n", "2 行目: 「endAh」は試験条件の項目ではありません。", kCh1},
        DamagedText{"no equals", "channel=1\tendah\n", "2 行目: 「endah」に = がありません。", kCh1},
        DamagedText{"not a number", "channel=1\tendwh=1e3\n", "2 行目: endwh=1e3 は数値ではありません。", kCh1},
        DamagedText{"capacity out of range", "channel=1\tendah=5000\n",
                    "2 行目: endah=5000 は範囲外です（0 または 0.001～1000）。", kCh1},
        DamagedText{"time fraction",
                    "channel=3\tendtime=1.5\n",
                    "2 行目: endtime=1.5 は範囲外です（0 または 1～3599999 の整数）。",
                    {3}},
        DamagedText{"pulse time zero", "channel=1\tpulsesec=0\n", "2 行目: pulsesec=0 は範囲外です（0.1～60）。", kCh1},
        DamagedText{"flag two", "channel=1\tpulse=2\n", "2 行目: pulse=2 は範囲外です（0～1 の整数）。", kCh1},
        DamagedText{"lead-acid flag two", "channel=1\tleadacid=2\n", "2 行目: leadacid=2 は範囲外です（0～1 の整数）。",
                    kCh1},
        DamagedText{"lead-acid flag twice", "channel=1\tgrade25=1\tgrade25=1\n", "2 行目: grade25 が二度あります。",
                    kCh1},
        DamagedText{"pulse over the load", "channel=1\tpulseamps=31\n",
                    "2 行目: pulseamps=31 は範囲外です（0 または 0.001～30）。", kCh1},
        DamagedText{"value before the channel", "endah=x\tchannel=2\n", "2 行目: endah=x は数値ではありません。", {2}},
        DamagedText{"two lines",
                    "channel=1\tendah=x\nchannel=2\tpass=0.5\n",
                    "2 行目: endah=x は数値ではありません。\n3 行目: pass=0.5 は範囲外です（0 または 1～200）。",
                    {1, 2}}),
    RowName());

// optionsFile is declared last because members are built in the order of their declaration and it
// is given all the others.
class TestOptionsFileTest : public ::testing::Test {
 protected:
  fs::path file() const { return folder / kTestOptionsName; }
  void write(const std::string& bytes) const { writeBytes(file(), bytes); }

  fs::path folder = freshTestFolder("files");
  ScriptedPrompter prompter;
  VirtualTime time;  // 2026-12-22 18:00:00 local time
  PerChannel<TestOptions> options;
  TestOptionsFile optionsFile{options, prompter, time, folder};
};

// No file is the normal state before options are first used, so it brings up no box, and a save
// with everything off leaves the folder empty.
TEST_F(TestOptionsFileTest, AMissingFileIsAllOffAndANeverUsedOneIsNotMade) {
  options[Channel{0}].EndCapacityAh = 9;  // left from before: the read sets every channel
  optionsFile.read();
  EXPECT_TRUE(same(options, {}));
  optionsFile.save();
  EXPECT_TRUE(fileNamesIn(folder).empty());
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(TestOptionsFileTest, IsWrittenWhenSetAndReadAtTheNextStart) {
  optionsFile.read();
  options = example();
  optionsFile.save();
  EXPECT_EQ(fileBytes(file()), kHeader + kCh2Line + kCh4Line);
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{kTestOptionsName});  // no temporary file left

  PerChannel<TestOptions> next;
  // Stands for the next start of the program: it has an options table of its own, so what it holds
  // can only have come from the file.
  TestOptionsFile nextFile{next, prompter, time, folder};
  nextFile.read();
  EXPECT_TRUE(same(next, example()));
  EXPECT_TRUE(prompter.boxes.empty());
}

// Options turned off again must not come back at the next start.
TEST_F(TestOptionsFileTest, AFileThereAtStartIsRewrittenWhenEveryOptionWasTurnedOff) {
  write(kHeader + kCh2Line);
  optionsFile.read();
  // Everything is off as in the missing-file test above, but this time a file was read, so save()
  // must write the bare header over it.
  options = {};
  optionsFile.save();
  EXPECT_EQ(fileBytes(file()), kHeader);
}

struct DamagedFile {
  const char* name;
  std::string bytes;
  std::string problem;
  std::string outcome;  // the box's first line
  // What the table must hold after read(): defaults for each channel that was lost or had no line.
  PerChannel<TestOptions> kept;
  friend void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test beside the fixture's own.
class DamagedOptionsFile : public TestOptionsFileTest, public ::testing::WithParamInterface<DamagedFile> {};

// The file is kept aside either way; what it costs is told in the box.
TEST_P(DamagedOptionsFile, IsReportedKeptAsideAndCostsOnlyItsDamagedLines) {
  write(GetParam().bytes);
  optionsFile.read();
  EXPECT_TRUE(same(options, GetParam().kept));
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].caption, kAppTitle);
  EXPECT_TRUE(prompter.boxes[0].error);
  EXPECT_EQ(prompter.boxes[0].text, GetParam().outcome + "\n" + file().string() + "\n" + GetParam().problem +
                                        "\n元のファイルは名前に .unreadable- と日時を付けて残しました。");
  // The stamp is the virtual clock's 2026-12-22 18:00:00, so the name can be compared exactly.
  const std::string kept = std::string(kTestOptionsName) + ".unreadable-20261222-180000";
  // The file was renamed, not copied, and read() put no new one in its place.
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{kept});
  EXPECT_EQ(fileBytes(folder / kept), GetParam().bytes);

  // The close writes a good file in its place; the kept one stays.
  options[Channel{0}].EndEnergyWh = 10;
  optionsFile.save();
  EXPECT_EQ(prompter.boxes.size(), 1u);
  // value() throws if the saved text does not parse, which fails the test too.
  EXPECT_EQ(parseTestOptions(fileBytes(file())).options.value()[Channel{0}].EndEnergyWh, 10);
  EXPECT_EQ(fileBytes(folder / kept), GetParam().bytes);
}

const std::string kAllOff = "試験条件のファイルを読めませんでした。試験条件はすべてなしで始めます。";

// The expected table for files in which CH2's line is good and another line is damaged.
PerChannel<TestOptions> ch2Only() {
  PerChannel<TestOptions> o;
  o[Channel{1}] = example()[Channel{1}];
  return o;
}

// In "line of no channel" the misspelt key leaves no channel to name, so the box speaks of skipped
// lines instead. "too big" has nothing wrong but its size: blank lines are allowed, but the 23
// bytes of the header come on top of the 16384 line ends. Nothing of such a file is used, and all
// channels start with their options off.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedOptionsFile,
    ::testing::Values(
        DamagedFile{"damaged line",
                    kHeader + "channel=1\tendah=x\n",
                    "2 行目: endah=x は数値ではありません。",
                    "試験条件のファイルの一部を読めませんでした。CH1 の試験条件はなしで始めます。"
                    "ほかのチャンネルはファイルのとおりです。",
                    {}},
        DamagedFile{"value out of range", kHeader + kCh2Line + "channel=3\tpass=250\n",
                    "3 行目: pass=250 は範囲外です（0 または 1～200）。",
                    "試験条件のファイルの一部を読めませんでした。CH3 の試験条件はなしで始めます。"
                    "ほかのチャンネルはファイルのとおりです。",
                    ch2Only()},
        DamagedFile{
            "line of no channel", kHeader + kCh2Line + "chanel=3\tpass=50\n",
            "3 行目: 「chanel」は試験条件の項目ではありません。",
            "試験条件のファイルの一部を読めませんでした。読めない行は飛ばしました。ほかはファイルのとおりです。",
            ch2Only()},
        DamagedFile{"too big",
                    kHeader + std::string(kTestOptionsMaxBytes, '\n'),
                    "ファイルが大きすぎます（16384 バイトまで）。",
                    kAllOff,
                    {}}),
    RowName());

TEST_F(TestOptionsFileTest, AFileJustSmallEnoughIsRead) {
  const std::string bytes = kHeader + kCh2Line;
  // Filled up with blank lines to exactly kTestOptionsMaxBytes, so the limit itself is still
  // allowed.
  write(bytes + std::string(kTestOptionsMaxBytes - bytes.size(), '\n'));
  optionsFile.read();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().front();
  EXPECT_EQ(options[Channel{1}], example()[Channel{1}]);
}

// A folder can be found under the name but not read as a file, and it is renamed in the same way
// as a damaged file.
TEST_F(TestOptionsFileTest, AFolderInPlaceOfTheFileIsReportedAndMovedAside) {
  fs::create_directory(file());
  optionsFile.read();
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_NE(prompter.boxes[0].text.find("\nファイルを開けません。\n"), std::string::npos) << prompter.boxes[0].text;
  EXPECT_TRUE(fs::is_directory(folder / (std::string(kTestOptionsName) + ".unreadable-20261222-180000")));
}

#ifndef _WIN32
// A damaged file that cannot be moved aside at start-up (the folder takes no
// change then) is moved at the close, before the good file takes its name.
TEST(TestOptionsFileFolder, ADamagedFileNotMovedAsideAtStartIsMovedBeforeTheSave) {
  const ChildScratchFolder scratch("files");
  const fs::path folder = scratch.path();
  writeBytes(folder / kTestOptionsName, "damaged\n");
  EXPECT_TRUE(passesInChild([&] {
    // Permission bits do not hold back root, so the child gives up its privileges before the
    // folder is write-protected. The whole test runs in a child process to keep that change out of
    // the other tests.
    ASSERT_TRUE(becomeUnprivilegedOwnerOf(folder));
    // Renaming a file needs write permission on its folder, while reading the file does not:
    // read() sees the damage but cannot move it.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    ScriptedPrompter prompter;
    VirtualTime time;
    PerChannel<TestOptions> options;
    TestOptionsFile optionsFile{options, prompter, time, folder};
    optionsFile.read();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    // The box must not claim that the file was kept under another name, since the move failed.
    EXPECT_EQ(prompter.boxes[0].text.find("残しました"), std::string::npos) << prompter.boxes[0].text;
    EXPECT_EQ(fileBytes(folder / kTestOptionsName), "damaged\n");

    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    options = example();
    optionsFile.save();
    // Still the one box from read(): the late move and the save both succeed without another
    // message.
    EXPECT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(fileBytes(folder / kTestOptionsName), testOptionsText(example()));
    EXPECT_EQ(fileBytes(folder / (std::string(kTestOptionsName) + ".unreadable-20261222-180000")), "damaged\n");
  }));
}
#endif

struct SaveFailure {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // folder as their argument.
  void (*prepare)(const fs::path& folder);
  friend void PrintTo(const SaveFailure& c, std::ostream* os) { *os << c.name; }
};

class OptionsSaveFailure : public TestOptionsFileTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(OptionsSaveFailure, IsReportedAndLeavesTheOldFile) {
  write(kHeader + kCh2Line);
  optionsFile.read();
  // Comes after the read, so that the old file loads normally and only save() meets the obstacle.
  GetParam().prepare(folder);
  options = example();
  optionsFile.save();
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"試験条件を保存できませんでした。\n" + file().string()});
  EXPECT_EQ(fileBytes(file()), kHeader + kCh2Line);
}

INSTANTIATE_TEST_SUITE_P(Saves, OptionsSaveFailure,
                         ::testing::Values(SaveFailure{"write-protected file",
                                                       [](const fs::path& f) {
                                                         // On Linux a rename replaces a write-protected file
                                                         // without complaint, so this row checks that the
                                                         // protection is respected all the same.
                                                         fs::permissions(f / kTestOptionsName, fs::perms::owner_write,
                                                                         fs::perm_options::remove);
                                                       }},
                                           SaveFailure{"temporary name taken by a folder",
                                                       [](const fs::path& f) {
                                                         // With a folder under the temporary file's name,
                                                         // that file cannot be opened for writing, and the
                                                         // old file must remain untouched.
                                                         fs::create_directory(f /
                                                                              (std::string(kTestOptionsName) + ".tmp"));
                                                       }}),
                         RowName());

TEST_F(TestOptionsFileTest, DiskFullLeavesTheOldFileWhole) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFileSizeLimit;
#else
  write(kHeader + kCh2Line);
  optionsFile.read();
  options = example();
  {
    // The block ends the limit's lifetime before the results are checked.
    FileSizeLimit full(20);
    optionsFile.save();
  }
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"試験条件を保存できませんでした。\n" + file().string()});
  EXPECT_EQ(fileBytes(file()), kHeader + kCh2Line);
  // The temporary file that could not be completed must be gone as well, leaving just the old
  // file.
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{kTestOptionsName});
#endif
}

}  // namespace
}  // namespace kelvora::test
