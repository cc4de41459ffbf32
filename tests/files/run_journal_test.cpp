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
  e.limits = JournalEntry::Limits{30.0 - channel, 0.1 * (3 + channel), channel != 2};
  TestOptions options;
  options.EndCapacityAh = 2.5 * channel;
  options.RatedAh = channel == 0 ? 3.1 : 0;
  options.PulseOn = channel == 1;
  options.PulseSec = 0.5;
  options.LeadAcid = channel == 2;
  options.GradeOnC25 = channel == 2;
  e.options = options;
  e.meter = JournalEntry::Meter{0.1 * channel + 0.75, 1.0 / 3 + channel};
  e.lastWriteUtcMs = 1798016500000 + channel;
  // CH1 runs a program, in its fourth step run, the second loop round.
  if (channel == 0) e.place = JournalEntry::Place{2, 4, {0, 0, 1, 0}, 3600, "2026/12/24 17:00:05", 0.5, 6.25, 12.125};
  return e;
}

std::vector<int> numbers(const std::vector<JournalEntry>& entries) {
  std::vector<int> n;
  for (const JournalEntry& e : entries) n.push_back(e.channel.number());
  return n;
}

std::vector<int> numbers(const PerChannel<bool>& channels) {
  std::vector<int> n;
  for (Channel ch : kChannels)
    if (channels[ch]) n.push_back(ch.number());
  return n;
}

TEST(RunJournalText, EveryFieldComesBackAsItWasWritten) {
  const std::vector<JournalEntry> entries{entry(0), entry(1), entry(2), entry(3)};
  const auto back = parseJournal(journalText(entries));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->entries, entries);
  EXPECT_FALSE(back->damaged());
  const auto none = parseJournal(journalText({}));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->entries.empty());
}

// A journal as the program wrote it before the limits, options, meter and the
// time of the write were kept: its tests are taken up, those left unknown.
TEST(RunJournalText, AnOlderJournalIsTakenUpWithWhatItHolds) {
  const std::string text =
      "Kelvora run journal 1\n"
      "channel=1\taddress=10\tfile=電池_1.csv\tstart=1798016405250\tfirstline=2026/12/24,16:00:05\tendvolt=10.5\t"
      "mode=1\tsetpoint=1.25\tpc=1\tgroup=-\tphase=running\n"
      "channel=4\taddress=13\tfile=電池_4.csv\tstart=1798016405253\tfirstline=2026/12/24,16:00:05\tendvolt=10.5\t"
      "mode=3\tsetpoint=1.25\tpc=1\tgroup=-\tphase=ending\n";
  const auto back = parseJournal(text);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->damaged());
  JournalEntry first = entry(0);
  JournalEntry fourth = entry(3);
  for (JournalEntry* e : {&first, &fourth}) {
    e->limits.reset();
    e->options.reset();
    e->meter.reset();
    e->lastWriteUtcMs.reset();
    e->place.reset();
  }
  EXPECT_EQ(back->entries, (std::vector<JournalEntry>{first, fourth}));
}

struct DamagedCase {
  const char* name;
  std::string from;  // replaced, where it first stands, in the text of entry(0)'s and entry(2)'s journal
  std::string to;
  std::vector<int> taken;   // the channels whose lines are still taken up
  std::vector<int> unread;  // the channels named by a line that is not
  int unnamed = 0;          // lines not taken up that name no channel
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedJournal : public ::testing::TestWithParam<DamagedCase> {};

// Each line stands on its own: one damaged field costs its own test only.
TEST_P(DamagedJournal, CostsOnlyTheDamagedLine) {
  std::string text = journalText({entry(0), entry(2)});
  const DamagedCase& c = GetParam();
  const std::size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  const auto back = parseJournal(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(numbers(back->entries), c.taken);
  EXPECT_EQ(numbers(back->unreadChannels), c.unread);
  EXPECT_EQ(back->unnamedLines, c.unnamed);
  EXPECT_TRUE(back->damaged());
  for (const JournalEntry& e : back->entries) EXPECT_EQ(e, entry(e.channel.index()));
}

const std::vector<int> kCh3Only{3};
const std::vector<int> kCh1Only{1};

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedJournal,
    ::testing::Values(DamagedCase{"CutShort", "\twritten=1798016500002\n", "\twritten=17980", kCh1Only, kCh3Only},
                      DamagedCase{"ChannelOutOfRange", "channel=1", "channel=5", kCh3Only, {}, 1},
                      DamagedCase{"ChannelUnrecognisable", "channel=1\t", "chanel=1\t", kCh3Only, {}, 1},
                      DamagedCase{"TwoEntriesForOneChannel", "channel=3", "channel=1", {}, kCh1Only},
                      DamagedCase{"AddressOutOfRange", "address=10", "address=255", kCh3Only, kCh1Only},
                      DamagedCase{"FileOutsideTheFolder", "file=電池_1", "file=../電池_1", kCh3Only, kCh1Only},
                      DamagedCase{"FileNoSampleFile", "_1.csv", "_1.ini", kCh3Only, kCh1Only},
                      DamagedCase{"BadNumber", "endvolt=10.5", "endvolt=ten", kCh3Only, kCh1Only},
                      DamagedCase{"FieldMissing", "\tmode=1", "", kCh3Only, kCh1Only},
                      DamagedCase{"UnknownPhase", "phase=running", "phase=paused", kCh3Only, kCh1Only},
                      DamagedCase{"FieldTwice", "\tpc=1", "\tpc=1\tpc=0", kCh3Only, kCh1Only},
                      DamagedCase{"FieldWithoutValue", "\tgroup=-", "\tgroup", kCh3Only, kCh1Only},
                      DamagedCase{"UnknownControl", "control=pc", "control=remote", kCh3Only, kCh1Only},
                      DamagedCase{"OptionOutOfRange", "rated=3.1", "rated=-3.1", kCh3Only, kCh1Only},
                      DamagedCase{"UnknownKey", "\tah=", "\tcolour=red\tah=", kCh3Only, kCh1Only},
                      DamagedCase{"MeterNoNumber", "\twh=", "\twh=x", kCh3Only, kCh1Only},
                      DamagedCase{"LimitMissing", "\tmaxpower=0.3", "", kCh3Only, kCh1Only},
                      DamagedCase{"OptionMissing", "\tpulsemin=0", "", kCh3Only, kCh1Only},
                      DamagedCase{"PlaceInPart", "\tstepstartwh=6.25", "", kCh3Only, kCh1Only},
                      DamagedCase{"LoopCountNoNumber", "loops=0,0,1,0", "loops=0,,1,0", kCh3Only, kCh1Only},
                      DamagedCase{"StepRunZero", "steprun=4", "steprun=0", kCh3Only, kCh1Only},
                      DamagedCase{"StepStartCut", "stepbegan=2026/12/24 17:00:05", "stepbegan=2026/12/24", kCh3Only,
                                  kCh1Only}),
    RowName());

// A journal with no program's place is the second version's, as before
// programs; one with a place the third's, and both read back.
TEST(RunJournalText, TheThirdVersionOnlyForAProgramsPlace) {
  const std::string plain = journalText({entry(1), entry(2)});
  EXPECT_TRUE(plain.starts_with("Kelvora run journal 2\n")) << plain;
  EXPECT_EQ(plain.find("step"), std::string::npos);
  const std::string placed = journalText({entry(0), entry(1)});
  EXPECT_TRUE(placed.starts_with("Kelvora run journal 3\n")) << placed;
  const auto back = parseJournal(placed);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->entries, (std::vector<JournalEntry>{entry(0), entry(1)}));
}

// What an entry does not know it leaves out, and it comes back unknown.
TEST(RunJournalText, WhatAnEntryDoesNotKnowStaysUnknown) {
  JournalEntry e = entry(1);
  e.limits.reset();
  e.options.reset();
  const auto back = parseJournal(journalText({e}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->entries, std::vector<JournalEntry>{e});
}

TEST(RunJournalText, AForeignFirstLineIsNoJournal) {
  for (const std::string first : {"dsetSystem", "Kelvora run journal 4", "Kelvora run journal 2x"}) {
    std::string text = journalText({entry(0)});
    text.replace(0, text.find('\n'), first);
    EXPECT_FALSE(parseJournal(text)) << first;
  }
}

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
