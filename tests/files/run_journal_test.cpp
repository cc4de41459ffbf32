#include "files/run_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/sample_format.h"
#include "files/sample_resume.h"
#include "files/text_encoding.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

JournalEntry entry(int channel) {
  JournalEntry e;
  e.channel = Channel{channel};
  e.address = 10 + channel;
  e.file = "電池_" + std::to_string(channel + 1) + ".csv";
  e.startUtcMs = 1798016405250 + channel;
  e.startStamp = "2026/12/24,16:00:05";
  e.endVolt = 10.5;
  e.mode = channel == 3 ? 3 : 1;
  e.setpoint = 1.25;
  e.pcControl = channel != 2;
  e.followsCh1 = channel == 1;
  e.phase = channel == 3 ? JournalEntry::Phase::Ending : JournalEntry::Phase::Running;
  return e;
}

TEST(RunJournalText, EveryFieldComesBackAsItWasWritten) {
  const std::vector<JournalEntry> entries{entry(0), entry(1), entry(2), entry(3)};
  const auto back = parseJournal(journalText(entries));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, entries);
  EXPECT_EQ(parseJournal(journalText({})), std::vector<JournalEntry>{});
}

struct DamagedCase {
  const char* name;
  std::string from;  // replaced in the text of entry(0)'s journal
  std::string to;
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedJournal : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedJournal, IsRefusedWhole) {
  std::string text = journalText({entry(0), entry(2)});
  const DamagedCase& c = GetParam();
  const std::size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  EXPECT_FALSE(parseJournal(text));
}

INSTANTIATE_TEST_SUITE_P(Texts, DamagedJournal,
                         ::testing::Values(DamagedCase{"ForeignFirstLine", "Kelvora run journal 1", "dsetSystem"},
                                           DamagedCase{"CutShort", "\tphase=running\n", "\tphase=runn"},
                                           DamagedCase{"ChannelOutOfRange", "channel=1", "channel=5"},
                                           DamagedCase{"TwoEntriesForOneChannel", "channel=3", "channel=1"},
                                           DamagedCase{"AddressOutOfRange", "address=10", "address=255"},
                                           DamagedCase{"FileOutsideTheFolder", "file=電池_1", "file=../電池_1"},
                                           DamagedCase{"FileNoSampleFile", "_1.csv", "_1.ini"},
                                           DamagedCase{"BadNumber", "endvolt=10.5", "endvolt=ten"},
                                           DamagedCase{"FieldMissing", "\tmode=1", ""},
                                           DamagedCase{"UnknownPhase", "phase=running", "phase=paused"},
                                           DamagedCase{"FieldTwice", "\tpc=1", "\tpc=1\tpc=0"}),
                         RowName());

class RunJournalFile : public ::testing::Test {
 protected:
  fs::path folder = freshTestFolder("journal");
  RunJournal journal{folder};
};

TEST_F(RunJournalFile, WrittenAsOneStepReadBackAndGoneWithItsLastEntry) {
  EXPECT_TRUE(journal.read().entries.empty());
  EXPECT_FALSE(journal.read().unreadable);
  ASSERT_TRUE(journal.write({entry(0), entry(1)}));
  EXPECT_FALSE(fs::exists(folder / (std::string(kRunJournalName) + ".tmp")));
  EXPECT_EQ(journal.read().entries, (std::vector<JournalEntry>{entry(0), entry(1)}));
  ASSERT_TRUE(journal.write({}));
  EXPECT_FALSE(fs::exists(journal.path()));
}

TEST_F(RunJournalFile, DamagedOrHugeFileIsUnreadable) {
  for (const std::string& bytes : {std::string("garbage"), std::string(200 * 1024, 'x')}) {
    writeBytes(journal.path(), bytes);
    EXPECT_TRUE(journal.read().unreadable);
    EXPECT_TRUE(journal.read().entries.empty());
  }
}

// A sample file as the program writes it: its header and data lines.
std::string sampleFile(const std::vector<std::string>& lines) {
  std::string bytes = *cp932Line(sampleHeader());
  for (const std::string& line : lines) bytes += *cp932Line(line);
  return bytes;
}

const std::string kFirst = "2026/12/24,16:00:05,0,12.600,10.500,CC,1.000,1.000,12.60,12.6,ON,0";
const std::string kSecond = "2026/12/24,16:00:06,0:00:01,12.599,10.500,CC,1.000,1.000,12.60,12.6,ON,0";

TEST_F(RunJournalFile, SampleFileIsTakenOnlyWhenItIsTheTestsOwn) {
  const fs::path file = folder / "run.csv";
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:05"), ResumeFile::Missing);
  writeBytes(file, sampleFile({kFirst, kSecond}));
  EXPECT_EQ(firstLineStamp(file), "2026/12/24,16:00:05");
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:06"), ResumeFile::Foreign);
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:05"), ResumeFile::Ready);
  EXPECT_EQ(fileBytes(file), sampleFile({kFirst, kSecond}));
  removeReadOnlyFile(file);
  writeBytes(file, "日付,時間\r\n" + *cp932Line(kFirst));
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:05"), ResumeFile::Foreign);
  removeReadOnlyFile(file);
  fs::create_directory(file);
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:05"), ResumeFile::Foreign);
}

// A program stopped in the middle of a line left part of it: the part goes, so
// the next line starts on its own.
TEST_F(RunJournalFile, LineCutShortIsTakenOff) {
  const fs::path file = folder / "cut.csv";
  writeBytes(file, sampleFile({kFirst}) + kSecond.substr(0, 30));
  EXPECT_EQ(prepareSampleFileForResume(file, "2026/12/24,16:00:05"), ResumeFile::Ready);
  EXPECT_EQ(fileBytes(file), sampleFile({kFirst}));
}

}  // namespace
}  // namespace kelvora::test
