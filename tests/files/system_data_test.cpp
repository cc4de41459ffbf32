/*
 * Checks how a State goes to dsetSystem.ini and comes back, working on real files in a scratch
 * folder with a scripted prompter and a virtual clock. A save writes the 44 values as one
 * comma-separated line; a read takes them in the same order and stops with a message box at the
 * first one it cannot take. A failed read also matters later: the next save that succeeds first
 * gives the unreadable file a name with the time. Tests of that effect run the read and the save
 * on one SystemData, and states are mostly compared as lists of value texts.
 */
#include "files/system_data.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "files/settings_values.h"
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

// The settings of the example: model 0, 30 A, 300 W, local control, mode 1,
// setpoint 2.5 and end voltage 10.5 on all four channels; COM1, baud index 1,
// addresses 0 to 3, 1 s samples, 250 ms polls, communication on for CH1 only.
const std::string kExample =
    "0,0,0,0,30,30,30,30,300,300,300,300,#FALSE#,#FALSE#,#FALSE#,#FALSE#,1,1,1,1,2.5,2.5,2.5,2.5,"
    "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1,250,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#";

// The separator goes in front of a value only once `out` holds something, so the first value must
// not be empty or its separator is lost. The row with an empty value uses position 10 for this
// reason not to matter.
std::string join(const std::vector<std::string>& values, const std::string& separator = ",") {
  std::string out;
  for (const auto& v : values) out += (out.empty() ? "" : separator) + v;
  return out;
}

// What each of the 44 values of a state would be written as.
std::vector<std::string> valueTexts(State& state) {
  // The texts come in the order of the file's line, so index 0 is its first value and one
  // comparison covers the whole state.
  std::vector<std::string> out;
  for (const auto& value : settingsValues(state)) out.push_back(settingsValueText(value));
  return out;
}

// Each test gets its own folder and a State still at its start values, which the failure tests use
// as the expected result.
class SystemDataTest : public ::testing::Test {
 protected:
  fs::path ini() const { return folder / "dsetSystem.ini"; }
  void writeIni(const std::string& bytes) { test::writeBytes(ini(), bytes); }
  // Checks the caption of every box on the way, so tests need to compare only the texts. EXPECT_EQ
  // is needed here because ASSERT_EQ cannot be used in a function that returns a value.
  std::vector<std::string> boxTexts() const {
    for (const auto& box : prompter.boxes) EXPECT_EQ(box.caption, "Kelvora");
    return prompter.texts();
  }

  fs::path folder = test::freshTestFolder("files");
  test::ScriptedPrompter prompter;
  test::VirtualTime time;  // 2026-12-22 18:00:00 local time
  State state;
  // Must stay the last member: members are initialised in the order of their declaration, and this
  // one is built from the four above.
  SystemData data{state, prompter, time, folder};
};

// Sync is not set, so the State passed in must still have it at its start value for the result to
// match the last four #FALSE# of kExample.
void fillExample(State& state) {
  for (Channel ch : kChannels) {
    ChannelSetting& s = state.Setting[ch];
    s.UseModel = 0;
    s.MaxAmp = 30;
    s.MaxPower = 300;
    s.ControlPC = kFalse;
    s.TestMode = 1;
    s.TestData = 2.5;
    s.EndVolt = 10.5;
    s.Address = static_cast<std::int16_t>(ch.index());
    s.UseCom = toFlag(ch == kCh1);
  }
  // These four do not stand together in the line: port and baud index are values 29 and 30, the
  // addresses follow as 31 to 34, and the sample and poll times are 35 and 36.
  state.Comm = CommSetting{1, 1, 1, 250};
}

TEST_F(SystemDataTest, SaveWritesTheExampleLineByteForByte) {
  fillExample(state);
  data.fnc_SystemData_Save();
  EXPECT_EQ(fileBytes(ini()), kExample + "\r\n");
  // The name list also proves that no temporary file is left after a successful save.
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"dsetSystem.ini"});
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SystemDataTest, SaveThenReadGivesBackEveryValue) {
  // The two ends of the 16-bit range stand beside ordinary values, so a field read through a
  // narrower type or without its sign would show.
  const PerChannel<std::int16_t> models{0, 1, -32768, 32767};
  // No double in this test has more than 15 significant digits, but several have exactly 15. The
  // comparison below is exact, so the file must carry all of them.
  const PerChannel<double> amps{30, 0.1, 12.3456789012345, 1e-9};
  const PerChannel<double> powers{300, 299.999999999999, 0, -0.5};
  const PerChannel<Flag> pc{kTrue, kFalse, Flag{1}, kTrue};  // a flag holding 1 stays 1
  const PerChannel<std::int16_t> modes{1, 3, 2, 0};
  const PerChannel<double> setpoints{2.5, 0.000123456789012, 500, 987654321.012345};
  const PerChannel<double> ends{10.5, 360, 0.001, 123456789012345};
  const PerChannel<std::int16_t> addresses{0, 254, 17, 100};
  const PerChannel<Flag> useCom{kTrue, kFalse, kTrue, kFalse};
  const PerChannel<Flag> sync{kFalse, kTrue, kFalse, kTrue};
  for (Channel ch : kChannels)
    state.Setting[ch] = {models[ch],    amps[ch], powers[ch],    pc[ch],     modes[ch],
                         setpoints[ch], ends[ch], addresses[ch], useCom[ch], sync[ch]};
  state.Comm = CommSetting{16, 3, 3600, 2147483647};
  data.fnc_SystemData_Save();

  // A second State with its own SystemData makes sure that the values compared come from the file
  // and not from memory.
  State back;
  SystemData(back, prompter, time, folder).fnc_SystemData_Read();
  EXPECT_TRUE(prompter.boxes.empty());
  for (Channel ch : kChannels) {
    const ChannelSetting& a = state.Setting[ch];
    const ChannelSetting& b = back.Setting[ch];
    EXPECT_EQ(b.UseModel, a.UseModel);
    EXPECT_EQ(b.MaxAmp, a.MaxAmp);
    EXPECT_EQ(b.MaxPower, a.MaxPower);
    EXPECT_EQ(b.ControlPC, a.ControlPC);
    EXPECT_EQ(b.TestMode, a.TestMode);
    EXPECT_EQ(b.TestData, a.TestData);
    EXPECT_EQ(b.EndVolt, a.EndVolt);
    EXPECT_EQ(b.Address, a.Address);
    EXPECT_EQ(b.UseCom, a.UseCom);
    EXPECT_EQ(b.Sync, a.Sync);
  }
  EXPECT_EQ(back.Comm.ComPort, 16);
  EXPECT_EQ(back.Comm.BaudIndex, 3);
  EXPECT_EQ(back.Comm.SampleTime, 3600);
  EXPECT_EQ(back.Comm.ComTime, 2147483647);
}

// Every value at its longest text: the least negative denormal has 341
// characters, the least integers their sign and every digit.
TEST_F(SystemDataTest, TheLongestLineASaveWritesReadsBack) {
  // As text this is "-0.", 323 zeros and 15 digits: 3 + 323 + 15 = 341 characters.
  const double longest = -std::numeric_limits<double>::denorm_min();
  const Flag lowest{-32768};
  for (ChannelSetting& s : state.Setting)
    s = ChannelSetting{-32768, longest, longest, lowest, -32768, longest, longest, -32768, lowest, lowest};
  state.Comm = CommSetting{-32768, -32768, -32768, std::numeric_limits<std::int32_t>::min()};
  data.fnc_SystemData_Save();
  // Guards the test itself: the 16 doubles give 16 x 341 = 5456 characters, and the 43 commas,
  // integers and flags bring the line above 5600. If values were written shorter, the read below
  // would prove nothing about long lines.
  ASSERT_GT(fileBytes(ini()).size(), 5600u);

  State back;
  SystemData(back, prompter, time, folder).fnc_SystemData_Read();
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(valueTexts(back), valueTexts(state));
}

// One value of the example file replaced: how it reads, or nothing when the
// read fails at it.
struct ValueCase {
  const char* name;
  // Counts from 1 as the line is read: 1 to 4 are the models, 5 to 8 the currents, 13 to 16 the
  // control flags, 21 to 24 the setpoints, 36 the poll time.
  int position;
  std::string text;
  std::optional<std::string> readsAs;
  // GoogleTest finds this by argument lookup and prints the position and text of a failing row
  // instead of its raw bytes.
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.position << " '" << c.text << "'"; }
};

class SettingsValueReadTest : public SystemDataTest, public ::testing::WithParamInterface<ValueCase> {};

// All other values stay those of the example, so the outcome depends on the replaced one alone.
TEST_P(SettingsValueReadTest, TakesTheValueOrFailsAtItKeepingWhatCameBefore) {
  const ValueCase& c = GetParam();
  std::vector<std::string> values = splitCommas(kExample);
  const auto at = static_cast<std::size_t>(c.position - 1);
  values[at] = c.text;
  writeIni(join(values) + "\r\n");

  data.fnc_SystemData_Read();

  std::vector<std::string> expected = splitCommas(kExample);
  if (c.readsAs) {
    expected[at] = *c.readsAs;
    EXPECT_TRUE(prompter.boxes.empty());
  } else {
    State untouched;
    const std::vector<std::string> start = valueTexts(untouched);
    // A failing value and all after it keep their start values. With "abc" at position 10, values
    // 1 to 9 come from the file and 10 to 44 from an untouched State.
    std::copy(start.begin() + static_cast<long>(at), start.end(), expected.begin() + static_cast<long>(at));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Read"});
  }
  EXPECT_EQ(valueTexts(state), expected);
}

// The position picks the type of field a text is read into. A whole-number field rounds halves to
// the even neighbour (2.5 to 2, 3.5 to 4), and true counts as -1 in both directions. The read
// refuses what the field cannot hold, such as 32768 in 16 bits or a 401-digit number in a double,
// but takes port 0 or 17 as it stands.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsValueReadTest,
    ::testing::Values(
        ValueCase{"PointFive", 21, ".5", "0.5"}, ValueCase{"ZeroPointFive", 21, "0.5", "0.5"},
        ValueCase{"MinusPointTwoFive", 25, "-.25", "-0.25"}, ValueCase{"ComPortZero", 29, "0", "0"},
        ValueCase{"ComPortAbove16", 29, "17", "17"}, ValueCase{"Whole32767", 1, "32767", "32767"},
        ValueCase{"SpacesAndPlus", 1, " +7 ", "7"}, ValueCase{"HalfToEvenDown", 17, "2.5", "2"},
        ValueCase{"HalfToEvenUp", 17, "3.5", "4"}, ValueCase{"FlagAsNumber", 13, "-1", "#TRUE#"},
        ValueCase{"NumberAsFlag", 5, "#TRUE#", "-1"}, ValueCase{"Least32Bit", 36, "-2147483648", "-2147483648"},
        // Failures: too large for the field, not a number nor a flag text.
        ValueCase{"Above16Bit", 1, "32768", std::nullopt}, ValueCase{"Below16Bit", 31, "-32769", std::nullopt},
        ValueCase{"Above32Bit", 36, "2147483648", std::nullopt},
        ValueCase{"FourHundredDigits", 5, "1" + std::string(400, '0'), std::nullopt},
        ValueCase{"Letters", 10, "abc", std::nullopt}, ValueCase{"Empty", 10, "", std::nullopt},
        ValueCase{"FlagWithoutHashes", 13, "TRUE", std::nullopt},
        ValueCase{"FlagLowercase", 37, "#true#", std::nullopt}, ValueCase{"Exponent", 5, "1e3", std::nullopt},
        ValueCase{"TwoPoints", 21, "1.2.3", std::nullopt}, ValueCase{"TwoNumbers", 1, "5 5", std::nullopt}),
    test::RowName());

TEST_F(SystemDataTest, FortyThreeValuesAreTakenWithTheMessageAndTheLastKeepsItsStart) {
  std::vector<std::string> values = splitCommas(kExample);
  // Values 41 to 44 are the Sync flags. Their example text equals their start value, so #TRUE# is
  // needed to see which of them were taken.
  std::fill(values.begin() + 40, values.end(), "#TRUE#");
  values.pop_back();
  writeIni(join(values) + "\r\n");
  data.fnc_SystemData_Read();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Read"});
  EXPECT_EQ(state.Setting[Channel{2}].Sync, kTrue);
  // The 44th value is the one removed, so CH4 keeps its start value while CH3, the 43rd, was
  // already stored when the read failed.
  EXPECT_EQ(state.Setting[Channel{3}].Sync, kFalse);
  EXPECT_EQ(state.Comm.ComTime, 250);
}

// The example line, its first value padded with spaces to `length` bytes.
std::string lineOfLength(std::size_t length) { return std::string(length - kExample.size(), ' ') + kExample; }

// Different bytes that must all give the state of kExample.
struct LayoutCase {
  const char* name;
  std::string bytes;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsLayoutTest : public SystemDataTest, public ::testing::WithParamInterface<LayoutCase> {};

// The save at the end shows that the read counted as a success: after a failed one a copy with the
// time in its name would stand beside the file.
TEST_P(SettingsLayoutTest, ReadsAsTheOneLineExampleAndNoCopyIsKept) {
  writeIni(GetParam().bytes);
  data.fnc_SystemData_Read();
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(join(valueTexts(state)), kExample);
  data.fnc_SystemData_Save();
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"dsetSystem.ini"});
}

// Line ends separate values just as commas do, a comma before a line end adds no empty value, and
// whatever follows the 44th value is ignored. The last row has exactly 8192 bytes before its line
// end, the longest first line taken; one byte more is a row of the unreadable files.
INSTANTIATE_TEST_SUITE_P(Layouts, SettingsLayoutTest,
                         ::testing::Values(LayoutCase{"one line", kExample + "\r\n"},
                                           LayoutCase{"no line end", kExample},
                                           LayoutCase{"a value per line", join(splitCommas(kExample), "\r\n") + "\r\n"},
                                           LayoutCase{"lines ending in commas, LF and blank lines",
                                                      join(splitCommas(kExample), ",\n\n") + "\n"},
                                           LayoutCase{"a 45th value", kExample + ",not a value\r\nmore\r\n"},
                                           LayoutCase{"a first line of 8 KiB and more after it",
                                                      lineOfLength(8192) + "\r\n" + std::string(10000, 'x')}),
                         test::RowName());

TEST_F(SystemDataTest, MissingFileChangesNothingAndShowsNothing) {
  // Filled first so that a read which reset the state to its start values would be noticed.
  fillExample(state);
  data.fnc_SystemData_Read();
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(join(valueTexts(state)), kExample);
}

struct UnreadableCase {
  const char* name;
  // Receives the full path of the settings file and puts there something that is not necessarily a
  // file. A std::function is needed because some rows capture their bytes.
  std::function<void(const fs::path& ini)> make;
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableSettingsTest : public SystemDataTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The state must be wholly untouched, so a row may not carry a valid value that differs from the
// start values before the point where it fails.
TEST_P(UnreadableSettingsTest, ShowsTheReadMessageAndKeepsTheStartValues) {
  GetParam().make(ini());
  data.fnc_SystemData_Read();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Read"});
  State untouched;
  EXPECT_EQ(valueTexts(state), valueTexts(untouched));
}

// What stands under a name: a file's bytes, or the kind of what is no file.
std::string standing(const fs::path& path) {
  // Asks for the type without opening the path or following a link, so a pipe cannot block here;
  // bytes are read from regular files only.
  const fs::file_type type = fs::symlink_status(path).type();
  if (type == fs::file_type::regular) return "file " + fileBytes(path);
  if (type == fs::file_type::directory) return "folder";
  return type == fs::file_type::fifo ? "pipe" : "other";
}

TEST_P(UnreadableSettingsTest, TheSaveKeepsItUnderANameWithTheTimeBesideTheNewFile) {
  GetParam().make(ini());
  const std::string before = standing(ini());
  data.fnc_SystemData_Read();
  fillExample(state);
  // 3,723,000 ms are 1 h 2 min 3 s after 18:00:00. Moving the clock between read and save shows
  // that the name takes the time of the save.
  time.runFor(3'723'000);  // 19:02:03

  data.fnc_SystemData_Save();

  const std::string kept = "dsetSystem.ini.unreadable-20261222-190203";
  EXPECT_EQ(fileNamesIn(folder), (std::vector<std::string>{"dsetSystem.ini", kept}));
  EXPECT_EQ(standing(folder / kept), before);
  EXPECT_EQ(fileBytes(ini()), kExample + "\r\n");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Read"});
}

std::vector<UnreadableCase> unreadableFiles() {
  // The text is captured by copy because the rows run long after this function has returned.
  auto bytes = [](std::string text) { return [text](const fs::path& p) { test::writeBytes(p, text); }; };
  std::vector<std::string> letters = splitCommas(kExample);
  letters[4] = "abc";
  // The first 8 characters of kExample are "0,0,0,0,", four whole values. In the row with 8200
  // line feeds the example starts behind the first 8192 bytes, so it is not reached.
  std::vector<UnreadableCase> rows{
      UnreadableCase{"empty", bytes("")}, UnreadableCase{"blank lines", bytes("\r\n\r\n")},
      // The first four values are the start values: nothing else is taken.
      UnreadableCase{"letters at the fifth value", bytes(join(letters) + "\r\n")},
      UnreadableCase{"cut short after the fourth value", bytes(kExample.substr(0, 8))},
      UnreadableCase{"a first line of 8 KiB and one byte", bytes(lineOfLength(8193) + "\r\n")},
      UnreadableCase{"values beyond the first 8 KiB", bytes(std::string(8200, '\n') + kExample + "\r\n")},
      UnreadableCase{"folder", [](const fs::path& p) { fs::create_directory(p); }}};
#ifndef _WIN32
  // Opening a pipe would wait for a writer forever (Windows has no pipes in a folder).
  rows.push_back(UnreadableCase{"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }});
#endif
  return rows;
}

// Both tests of UnreadableSettingsTest run on each of these rows: one for the read, one for the
// save after it.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettingsTest, ::testing::ValuesIn(unreadableFiles()), test::RowName());

// The program started again and again on a file it cannot read, each time
// closed within the same second.
TEST_F(SystemDataTest, AnEarlierKeptCopyIsNeverReplaced) {
  const std::string kept = "dsetSystem.ini.unreadable-20261222-180000";
  for (const char* round : {"1", "2", "3"}) {
    writeIni(std::string("unreadable ") + round);
    // A new State and SystemData stand for a restart. The clock is not moved, so all three rounds
    // ask for the same name and the later copies get -2 and -3.
    State fresh;
    SystemData again(fresh, prompter, time, folder);
    again.fnc_SystemData_Read();
    again.fnc_SystemData_Save();
  }
  EXPECT_EQ(fileNamesIn(folder), (std::vector<std::string>{"dsetSystem.ini", kept, kept + "-2", kept + "-3"}));
  EXPECT_EQ(fileBytes(folder / kept), "unreadable 1");
  EXPECT_EQ(fileBytes(folder / (kept + "-2")), "unreadable 2");
  EXPECT_EQ(fileBytes(folder / (kept + "-3")), "unreadable 3");
}

// The first save moves the unreadable file away and writes a good one. The second then replaces
// the program's own file, which needs no copy, so no name ending in -2 may appear.
TEST_F(SystemDataTest, OnlyTheFirstSaveAfterTheReadKeepsACopy) {
  writeIni("unreadable");
  data.fnc_SystemData_Read();
  data.fnc_SystemData_Save();
  fillExample(state);
  data.fnc_SystemData_Save();
  EXPECT_EQ(fileNamesIn(folder),
            (std::vector<std::string>{"dsetSystem.ini", "dsetSystem.ini.unreadable-20261222-180000"}));
  EXPECT_EQ(fileBytes(ini()), kExample + "\r\n");
}

TEST_F(SystemDataTest, AFailedSaveLeavesTheUnreadableFileInPlaceForTheNextSave) {
  writeIni("unreadable");
  data.fnc_SystemData_Read();
  const fs::path blocker = folder / "dsetSystem.ini.tmp";
  fs::create_directory(blocker);
  // A folder with something in it can be neither deleted as an empty one nor replaced by a file,
  // so the temporary name stays blocked.
  test::writeBytes(blocker / "keep", "k");
  data.fnc_SystemData_Save();
  EXPECT_EQ(fileNamesIn(folder), (std::vector<std::string>{"dsetSystem.ini", "dsetSystem.ini.tmp"}));
  // The old file must still have its own name after the failure; moved aside already, it would
  // leave the program without a settings file.
  EXPECT_EQ(fileBytes(ini()), "unreadable");

  fs::remove_all(blocker);
  // The same SystemData still knows that its read failed, so this second try keeps the copy that
  // the first could not.
  data.fnc_SystemData_Save();
  EXPECT_EQ(fileNamesIn(folder),
            (std::vector<std::string>{"dsetSystem.ini", "dsetSystem.ini.unreadable-20261222-180000"}));
  EXPECT_EQ(fileBytes(folder / "dsetSystem.ini.unreadable-20261222-180000"), "unreadable");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Error : fnc_SystemData_Read", "Error : fnc_SystemData_Save"}));
}

struct SaveFailure {
  const char* name;
  // Runs once the old file is in place and receives the folder, so it can block a neighbouring
  // name as well as the file itself.
  std::function<void(const fs::path& folder)> arrange;
  friend void PrintTo(const SaveFailure& c, std::ostream* os) { *os << c.name; }
};

class FailedSaveTest : public SystemDataTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSaveTest, LeavesTheOldFileWholeAndShowsTheSaveMessage) {
  const std::string old = "old,settings\r\n";
  writeIni(old);
  GetParam().arrange(folder);
  // Taken after the arrangement, so that a blocking folder counts as expected and only leftovers
  // of the save would differ.
  const auto namesBefore = fileNamesIn(folder);
  fillExample(state);

  data.fnc_SystemData_Save();

  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Save"});
  EXPECT_EQ(fileBytes(ini()), old);
  EXPECT_EQ(fileNamesIn(folder), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSaveTest,
                         ::testing::Values(SaveFailure{"temporary file blocked by a folder",
                                                       [](const fs::path& f) {
                                                         fs::create_directory(f / "dsetSystem.ini.tmp");
                                                         test::writeBytes(f / "dsetSystem.ini.tmp" / "keep", "k");
                                                       }},
                                           SaveFailure{"write-protected file",
                                                       [](const fs::path& f) {
                                                         // On POSIX systems a rename may replace a
                                                         // write-protected file when the folder is writable,
                                                         // so this row demands that the protection of the
                                                         // file itself is respected.
                                                         fs::permissions(f / "dsetSystem.ini", fs::perms::owner_write,
                                                                         fs::perm_options::remove);
                                                       }}),
                         test::RowName());

TEST_F(SystemDataTest, DiskFullLeavesTheOldFileWhole) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  writeIni("old\r\n");
  fillExample(state);
  {
    // 20 bytes are far fewer than the example line, so the write breaks off part way. The inner
    // block ends the limit before the checks run.
    test::FileSizeLimit full(20);
    data.fnc_SystemData_Save();
  }
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Save"});
  EXPECT_EQ(fileBytes(ini()), "old\r\n");
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"dsetSystem.ini"});
#endif
}

TEST_F(SystemDataTest, MissingFolderShowsTheSaveMessageAndMakesNothing) {
  SystemData elsewhere(state, prompter, time, folder / "missing");
  elsewhere.fnc_SystemData_Save();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error : fnc_SystemData_Save"});
  // The save must not create the missing folder either; the list would show it.
  EXPECT_TRUE(fileNamesIn(folder).empty());
}

}  // namespace
}  // namespace kelvora::test
