// The run journal's keeper on its own: the discharge room on virtual time, the
// real journal and sample files in a scratch folder, and a program that goes
// away (its parts dropped, nothing closed) and comes back on the same folder.
#include "discharge/run_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/clock_helpers.h"
#include "files/run_journal.h"
#include "files/sample_format.h"
#include "files/sample_resume.h"
#include "files/text_encoding.h"
#include "support/case_names.h"
#include "support/discharge_rig.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

// 2026/12/22 10:00:00 UTC, the first line's stamp of a seeded test.
const std::int64_t kSeedStartMs = VirtualTime::utcMs(2026, 12, 22, 10, 0, 0, 0);
constexpr const char* kSeedStamp = "2026/12/22,10:00:00";

// A test as a program that started it leaves it: its file's header and first
// line, and its journal entry (its load at address 4 to 7, CC 2 A).
JournalEntry seededTest(const std::filesystem::path& folder, Channel ch, const std::string& file,
                        bool pcControl = true) {
  writeBytes(folder / file, *cp932Line(sampleHeader()) +
                                *cp932Line(std::string(kSeedStamp) + ",0,12.600,10.500,CC,2.000,2.000,6.30,25.2,ON,0"));
  JournalEntry e;
  e.channel = ch;
  e.address = ch.index() + 4;
  e.file = file;
  e.startUtcMs = kSeedStartMs;
  e.startStamp = kSeedStamp;
  e.endVolt = 10.5;
  e.mode = 1;
  e.setpoint = 2;
  e.pcControl = pcControl;
  e.limits = JournalEntry::Limits{20, 100, pcControl};
  e.options = TestOptions{};
  e.options->EndCapacityAh = 5;
  e.meter = JournalEntry::Meter{0.5, 6};
  e.lastWriteUtcMs = kSeedStartMs + 60'000;
  return e;
}

// One program's discharge room and its keeper on a program folder.
struct Program {
  Program(const std::filesystem::path& folder, std::int64_t utcStartMs)
      : rig(folder, utcStartMs), watch(rig.time.makeTimer()), meter(rig.state) {
    keeper.setMeter(meter);
    keeper.setRunningChanged([this](bool running) { runningTold.push_back(running); });
    keeper.setResumeRefused([this](Channel ch) { refusedTold.push_back(ch); });
    keeper.setLastSampleOf([this](const std::filesystem::path&) { return lastSample; });
  }
  const ChannelRun& run(Channel ch) const { return rig.state.Run[ch]; }
  // The error boxes' texts, in order (a start's question is no error).
  std::vector<std::string> errors() const {
    std::vector<std::string> texts;
    for (const auto& box : rig.prompter.boxes)
      if (box.error) texts.push_back(box.text);
    return texts;
  }

  DischargeRig rig;
  std::unique_ptr<VirtualTimer> watch;
  RunMeter meter;
  RunKeeper keeper{rig.state, rig.time, rig.prompter, rig.folder, rig.control, *watch};
  std::optional<SampleFilePoint> lastSample;
  std::vector<bool> runningTold;
  std::vector<Channel> refusedTold;
};

class Keeper : public ::testing::Test {
 protected:
  Program& launch(std::int64_t utcStartMs = DischargeRig::kStartMs) {
    program.reset();
    program = std::make_unique<Program>(folder, utcStartMs);
    return *program;
  }
  RunJournal::ReadResult journal() const { return RunJournal(folder).read(); }
  std::filesystem::path folder = freshTestFolder("discharge");
  std::unique_ptr<Program> program;
};

// A test enters the journal as it starts, with its file's first line; its
// samples do not write it again, the settings its load took do, and its end
// keeps it as ending until its load reports off.
TEST_F(Keeper, TheJournalFollowsATestFromItsStartToItsLoadOff) {
  Program& p = launch();
  p.rig.readyChannel(kCh1, "cell1");
  p.rig.state.Setting[kCh1].Address = 7;
  p.rig.state.Setting[kCh1].EndVolt = 10.5;
  p.rig.state.Setting[kCh1].TestData = 1;
  p.rig.state.Setting[kCh1].TestMode = 1;
  p.rig.prompter.answer(true);
  p.rig.control.onStartClick(kCh1);
  p.rig.clock.start();
  const std::int64_t startedUtcMs = epochMs(p.rig.time.utcNow());

  RunJournal::ReadResult read = journal();
  ASSERT_EQ(read.entries.size(), 1u);
  JournalEntry started = read.entries[0];
  EXPECT_EQ(started.channel, kCh1);
  EXPECT_EQ(started.address, 7);
  EXPECT_EQ(started.file, "cell1.csv");
  EXPECT_EQ(started.startUtcMs, startedUtcMs);
  EXPECT_EQ(std::optional<std::string>(started.startStamp), firstLineStamp(folder / "cell1.csv"));
  EXPECT_EQ(started.phase, JournalEntry::Phase::Running);
  EXPECT_TRUE(started.pcControl);
  EXPECT_EQ(p.runningTold, std::vector<bool>{true});

  // A minute of samples: the file grows, the journal stays as it was.
  p.rig.time.runFor(60'000);
  EXPECT_GT(p.rig.csvLines(kCh1).size(), 50u);
  EXPECT_EQ(journal().entries, std::vector<JournalEntry>{started});

  // The load took a new setpoint: written, with the time of the write.
  p.rig.state.Setting[kCh1].TestData = 2;
  p.keeper.onSettingsTaken(kCh1);
  read = journal();
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].setpoint, 2);
  EXPECT_EQ(read.entries[0].lastWriteUtcMs, epochMs(p.rig.time.utcNow()));
  // The same settings taken again change nothing there.
  p.rig.time.runFor(1000);
  p.keeper.onSettingsTaken(kCh1);
  EXPECT_EQ(journal().entries, read.entries);

  p.rig.control.subTest_End(kCh1);
  read = journal();
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].phase, JournalEntry::Phase::Ending);
  p.rig.time.runFor(2000);
  EXPECT_EQ(journal().entries.size(), 1u);  // its load not yet seen off
  p.rig.state.Run[kCh1].ControlPending = kFalse;
  p.rig.state.Status[kCh1].LoadOn = kFalse;
  p.rig.time.runFor(RunKeeper::kAnswerMs);
  EXPECT_TRUE(journal().entries.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / kRunJournalName));
  EXPECT_EQ(p.runningTold.back(), false);
  EXPECT_TRUE(p.errors().empty());
}

// A program that comes back takes the journal's test up again: its settings,
// its 試験条件 and its own file, its clock going on from the file's last line.
TEST_F(Keeper, ATestTakenUpAgainGoesOnIntoItsOwnFileWithWhatItTook) {
  const JournalEntry seeded = seededTest(folder, Channel{2}, "cell3.csv");
  ASSERT_TRUE(RunJournal(folder).write({seeded}));
  const std::size_t linesBefore = cp932FileLines(folder / "cell3.csv").size();
  Program& p = launch(kSeedStartMs + 120'000);
  p.lastSample = SampleFilePoint{"2026/12/22 10:01:00", 60};

  ASSERT_TRUE(p.keeper.prepareChannels());
  const ChannelSetting& s = p.rig.state.Setting[Channel{2}];
  EXPECT_TRUE(isTrue(s.UseCom));
  EXPECT_EQ(s.Address, 6);
  EXPECT_EQ(s.EndVolt, 10.5);
  EXPECT_EQ(s.TestData, 2);
  EXPECT_EQ(s.MaxAmp, 20);
  EXPECT_EQ(s.MaxPower, 100);
  EXPECT_TRUE(isTrue(s.ControlPC));
  EXPECT_EQ(p.rig.state.Options[Channel{2}].EndCapacityAh, 5);

  p.keeper.resumeTests();
  const ChannelRun& run = p.run(Channel{2});
  ASSERT_TRUE(isTrue(run.Testing));
  EXPECT_EQ(run.FileName, "cell3");
  EXPECT_EQ(run.ElapsedSec, 60);
  EXPECT_EQ(run.ResumedText, "再開 2026/12/22 10:02:00 (試験開始 2026/12/22 10:00:00)");
  EXPECT_TRUE(p.rig.prompter.boxes.empty());
  EXPECT_TRUE(p.refusedTold.empty());
  const RunJournal::ReadResult read = journal();
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].file, seeded.file);
  EXPECT_EQ(read.entries[0].startStamp, seeded.startStamp);
  EXPECT_EQ(read.entries[0].startUtcMs, seeded.startUtcMs);
  EXPECT_EQ(read.entries[0].lastWriteUtcMs, epochMs(p.rig.time.utcNow()));

  p.rig.clock.start();
  p.rig.time.runFor(5000);
  EXPECT_GT(cp932FileLines(folder / "cell3.csv").size(), linesBefore + 3);
}

// The resumed test's load that stays silent is named once, with its address,
// after kAnswerMs; one that answers in time is not.
TEST_F(Keeper, AResumedTestWhoseLoadStaysSilentIsNamedOnce) {
  ASSERT_TRUE(
      RunJournal(folder).write({seededTest(folder, kCh1, "quiet1.csv"), seededTest(folder, Channel{1}, "heard2.csv")}));
  Program& p = launch(kSeedStartMs + 120'000);
  ASSERT_TRUE(p.keeper.prepareChannels());
  p.keeper.resumeTests();
  p.rig.time.runFor(RunKeeper::kAnswerMs / 2);
  p.rig.reading(Channel{1}, 12.5);
  p.rig.time.runFor(RunKeeper::kAnswerMs / 2 - 1000);
  EXPECT_TRUE(p.rig.prompter.boxes.empty());
  p.rig.time.runFor(2000);
  ASSERT_EQ(p.rig.prompter.texts(),
            std::vector<std::string>{"CH1 :再開した試験の負荷 (アドレス 4) が10秒応答しません。試験は続けます。"
                                     "負荷のアドレスと接続を確かめてください。"});
  p.rig.time.runFor(60'000);
  EXPECT_EQ(p.rig.prompter.boxes.size(), 1u);
  EXPECT_TRUE(isTrue(p.run(kCh1).Testing));
}

// A PC clock set back behind the test's last line is told; the test goes on
// from its file's elapsed column all the same.
TEST_F(Keeper, AClockSetBackBehindTheLastLineIsToldAndTheTestGoesOn) {
  ASSERT_TRUE(RunJournal(folder).write({seededTest(folder, kCh1, "back1.csv")}));
  Program& p = launch(kSeedStartMs - 3'600'000);
  p.lastSample = SampleFilePoint{"2026/12/22 10:01:00", 60};
  ASSERT_TRUE(p.keeper.prepareChannels());
  p.keeper.resumeTests();
  EXPECT_TRUE(isTrue(p.run(kCh1).Testing));
  EXPECT_EQ(p.run(kCh1).ElapsedSec, 60);
  EXPECT_EQ(p.rig.prompter.texts(),
            std::vector<std::string>{"CH1 :PCの時計が前回の記録 (2026/12/22 10:01:00) より前に戻っています (現在 "
                                     "2026/12/22 09:00:00)。試験は経過時間 0:01:00 から続けます。"});
}

// Why a journalled test is not taken up again; the box says it, the lab is
// told, and a load the test switched from the PC is switched off, the test
// staying in the journal as ending until then.
struct RefusalCase {
  const char* name;
  bool pcControl;
  // Readies the folder; the journal's lines.
  std::vector<JournalEntry> (*seed)(const std::filesystem::path& folder, bool pcControl);
  Channel refused;
  const char* box;
  friend std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }
};

class RefusedResume : public Keeper, public ::testing::WithParamInterface<RefusalCase> {};

std::vector<JournalEntry> missingFile(const std::filesystem::path& folder, bool pcControl) {
  const JournalEntry e = seededTest(folder, kCh1, "gone1.csv", pcControl);
  std::filesystem::remove(folder / "gone1.csv");
  return {e};
}
std::vector<JournalEntry> anotherTestsFile(const std::filesystem::path& folder, bool pcControl) {
  JournalEntry e = seededTest(folder, kCh1, "other1.csv", pcControl);
  e.startStamp = "2026/12/22,18:00:00";
  return {e};
}
std::vector<JournalEntry> oneFileTwice(const std::filesystem::path& folder, bool pcControl) {
  return {seededTest(folder, kCh1, "shared.csv"), seededTest(folder, Channel{1}, "shared.csv", pcControl)};
}

TEST_P(RefusedResume, IsABoxThatSaysWhyAndItsLoadIsSwitchedOff) {
  const RefusalCase& c = GetParam();
  ASSERT_TRUE(RunJournal(folder).write(c.seed(folder, c.pcControl)));
  Program& p = launch(kSeedStartMs + 120'000);
  ASSERT_TRUE(p.keeper.prepareChannels());
  p.keeper.resumeTests();

  EXPECT_FALSE(isTrue(p.run(c.refused).Testing));
  EXPECT_EQ(p.rig.prompter.texts(), std::vector<std::string>{c.box});
  EXPECT_EQ(p.refusedTold, std::vector<Channel>{c.refused});
  EXPECT_EQ(isTrue(p.run(c.refused).ControlPending), c.pcControl);
  EXPECT_FALSE(isTrue(p.run(c.refused).LoadRequest));
  // Kept as ending while its load-off is awaited; a Local load's test leaves at once.
  int kept = 0;
  for (const JournalEntry& e : journal().entries) {
    if (e.channel != c.refused) continue;
    ++kept;
    EXPECT_EQ(e.phase, JournalEntry::Phase::Ending);
  }
  EXPECT_EQ(kept, c.pcControl ? 1 : 0);
  if (!c.pcControl) return;

  // Its load reports off: the test leaves the journal.
  p.rig.state.Run[c.refused].ControlPending = kFalse;
  p.rig.state.Status[c.refused].LoadOn = kFalse;
  p.rig.time.runFor(1000);
  for (const JournalEntry& e : journal().entries) EXPECT_NE(e.channel, c.refused);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RefusedResume, ::testing::Values(
    RefusalCase{"no file", true, missingFile, kCh1,
                "CH1 の試験を再開できません: gone1.csv (ファイルがありません)"},
    RefusalCase{"another test's file", true, anotherTestsFile, kCh1,
                "CH1 の試験を再開できません: other1.csv (ファイルがこの試験のものではありません)"},
    RefusalCase{"another test's file, a Local load", false, anotherTestsFile, kCh1,
                "CH1 の試験を再開できません: other1.csv (ファイルがこの試験のものではありません)"},
    RefusalCase{"a file two lines name", true, oneFileTwice, Channel{1},
                "CH2 の試験を再開できません: shared.csv (ファイルを CH1 の試験が使っています)"}),
    RowName());
// clang-format on

// A journal that is no journal: kept aside, a box, and nothing is switched on.
TEST_F(Keeper, AJournalThatIsNoJournalIsKeptAsideAndSwitchesNothingOn) {
  const std::string text = "Kelvora run journal\nchannel=1\taddress=0\n";
  writeBytes(folder / kRunJournalName, text);
  Program& p = launch();
  EXPECT_FALSE(p.keeper.prepareChannels());
  p.keeper.resumeTests();

  ASSERT_EQ(p.rig.prompter.boxes.size(), 1u);
  EXPECT_TRUE(p.rig.prompter.boxes[0].error);
  EXPECT_EQ(p.rig.prompter.boxes[0].text,
            "試験記録 kelvora-journal.txt を読めません。試験は再開されません。(kelvora-journal.txt.unreadable "
            "として残しました)");
  for (Channel ch : kChannels) EXPECT_FALSE(isTrue(p.rig.state.Setting[ch].UseCom)) << ch.number();
  EXPECT_FALSE(std::filesystem::exists(folder / kRunJournalName));
  EXPECT_EQ(fileBytes(folder / (std::string(kRunJournalName) + ".unreadable")), text);
}

// A damaged line costs its own test: the other goes on, the damaged journal is
// kept, and the lost test's load is switched off once it reports on under PC
// control (a Local one is left as it is).
TEST_F(Keeper, ADamagedLineCostsOnlyItsOwnTest) {
  std::string text = journalText({seededTest(folder, kCh1, "bad1.csv"), seededTest(folder, Channel{2}, "good3.csv"),
                                  seededTest(folder, Channel{3}, "bad4.csv")});
  for (const char* line : {"channel=1\t", "channel=4\t"}) {
    const std::size_t at = text.find("endvolt=10.5", text.find(line));
    text.replace(at, 12, "endvolt=ten");
  }
  writeBytes(folder / kRunJournalName, text);
  Program& p = launch(kSeedStartMs + 120'000);
  ASSERT_TRUE(p.keeper.prepareChannels());
  p.keeper.resumeTests();

  EXPECT_EQ(
      p.rig.prompter.texts(),
      std::vector<std::string>{"試験記録 kelvora-journal.txt の一部を読めません。CH1 と CH4 の試験は再開されません。"
                               "その負荷が PC 制御で出力オンなら、出力をオフにします。ほかの試験は再開します。"
                               "(kelvora-journal.txt.unreadable として残しました)"});
  EXPECT_EQ(p.refusedTold, (std::vector<Channel>{kCh1, Channel{3}}));
  EXPECT_TRUE(isTrue(p.run(Channel{2}).Testing));
  EXPECT_FALSE(isTrue(p.run(kCh1).Testing));
  EXPECT_FALSE(isTrue(p.run(Channel{3}).Testing));
  EXPECT_TRUE(isTrue(p.rig.state.Setting[kCh1].UseCom));
  EXPECT_TRUE(isTrue(p.rig.state.Setting[Channel{3}].UseCom));
  EXPECT_EQ(fileBytes(folder / (std::string(kRunJournalName) + ".unreadable")), text);
  const RunJournal::ReadResult read = journal();
  EXPECT_FALSE(read.damaged());
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].channel, Channel{2});

  // Nothing is pushed before a load reports.
  p.rig.time.runFor(2000);
  EXPECT_FALSE(isTrue(p.run(kCh1).ControlPending));
  for (Channel ch : {kCh1, Channel{3}}) {
    p.rig.state.Status[ch].PCControl = toFlag(ch == kCh1);
    p.rig.state.Status[ch].LoadOn = kTrue;
    ++p.rig.state.Status[ch].Commits;
  }
  p.rig.time.runFor(1000);
  EXPECT_TRUE(isTrue(p.run(kCh1).ControlPending));
  EXPECT_FALSE(isTrue(p.run(kCh1).LoadRequest));
  EXPECT_FALSE(isTrue(p.run(Channel{3}).ControlPending));
}

// A journal that cannot be written is the operator's box, in words, once while
// it stands open.
TEST_F(Keeper, AJournalThatCannotBeSavedIsOneBox) {
  std::filesystem::create_directories(folder / kRunJournalName / "in the way");
  Program& p = launch();
  p.rig.readyChannel(kCh1, "cell1");
  p.rig.state.Setting[kCh1].EndVolt = 10.5;
  p.rig.prompter.answer(true);
  p.rig.control.onStartClick(kCh1);
  p.rig.state.Setting[kCh1].TestData = 3;
  p.keeper.onSettingsTaken(kCh1);
  EXPECT_EQ(p.errors(), std::vector<std::string>{"試験記録 kelvora-journal.txt を保存できません。"
                                                 "プログラムが止まると、試験を再開できないことがあります。"});
  EXPECT_TRUE(p.rig.prompter.errorOpen(kJournalSaveError));
  EXPECT_TRUE(isTrue(p.run(kCh1).Testing));
}

}  // namespace
}  // namespace kelvora::test
