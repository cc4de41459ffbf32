// Tests that outlive the program: the whole program on virtual time with loads
// on its line goes away in the middle of its tests (as a kill would: no close),
// and a new one on the same folder takes them up again from the run journal.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/clock_helpers.h"
#include "core/time_text.h"
#include "files/run_journal.h"
#include "files/sample_format.h"
#include "files/sample_resume.h"
#include "files/test_options_file.h"
#include "files/text_encoding.h"
#include "history/cell_name.h"
#include "history/history_store.h"
#include "history/sample_row.h"
#include "program_folder.h"
#include "support/file_size_limit.h"
#include "support/history_engine_rig.h"
#include "support/poll_until.h"
#include "support/text_lines.h"
#include "ui/channel_panel.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/traffic_log_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

const std::int64_t kFirstStart = test::VirtualTime::utcMs(2026, 12, 22, 9, 0, 0, 0);
constexpr std::int64_t kRestartAfterMs = 60'000;

// Four 3710A channels at addresses 0 to 3 under PC control, CC 1 A, end voltage
// 10.5 V, 9600 baud, 1 s samples, 100 ms polls; communication as given, CH2
// following CH1.
std::string settingsLine(bool useCom) {
  const std::string on = useCom ? "#TRUE#" : "#FALSE#";
  return "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,"
         "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1,100," +
         on + "," + on + "," + on + "," + on + ",#FALSE#,#TRUE#,#FALSE#,#FALSE#\r\n";
}

class Resume : public ::testing::Test {
 protected:
  // Starts a program; its loads report PC control and draw as a test left them.
  void launch(std::int64_t utcStartMs, bool loadsOn, std::initializer_list<bool> answers = {}) {
    platform = std::make_unique<test::VirtualPlatform>(utcStartMs);
    platform->prompter.answers(answers);
    platform->loadsOnLine = true;
    for (int address = 0; address < kChannelCount; ++address) {
      test::VirtualLoads::Load& load = platform->loads.load(address);
      load.pcControl = true;
      load.loadOn = loadsOn;
      load.mode = kModeCC;
      load.ccData = 1000;
    }
    app = std::make_unique<Application>(*platform, folder.path());
    ASSERT_TRUE(app->start());
  }
  // The program goes away without its close handling.
  void kill() {
    app.reset();
    platform.reset();
  }
  void startTest(int ch, const char* name) {
    app->window().panel(Channel{ch}).txtFileName->setText(QString::fromUtf8(name));
    app->window().panel(Channel{ch}).cmdStart->click();
  }
  const ChannelRun& run(int ch) { return app->state().Run[Channel{ch}]; }
  std::vector<std::string> lines(const std::string& file) { return test::cp932FileLines(folder / file); }
  std::vector<std::string> csvFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (e.path().extension() == ".csv") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  int questions() {
    int n = 0;
    for (const auto& box : platform->prompter.boxes) n += box.question ? 1 : 0;
    return n;
  }

  // A test as a program that started it leaves it: its file's header and first
  // line, and its journal entry.
  JournalEntry seedTest(int ch, const std::string& file) {
    const std::string stamp = "2026/12/22,09:00:00";
    folder.write(file,
                 *cp932Line(sampleHeader()) + *cp932Line(stamp + ",0,12.600,10.500,CC,1.000,1.000,12.60,12.6,ON,0"));
    JournalEntry e;
    e.channel = Channel{ch};
    e.address = ch;
    e.file = file;
    e.startUtcMs = kFirstStart;
    e.startStamp = stamp;
    e.endVolt = 10.5;
    e.mode = 1;
    e.setpoint = 1;
    e.pcControl = true;
    return e;
  }
  bool boxSays(const std::string& text) {
    for (const auto& box : platform->prompter.boxes)
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }

  test::ProgramFolder folder;
  std::unique_ptr<test::VirtualPlatform> platform;
  std::unique_ptr<Application> app;
};

// A group (CH1 with CH2 behind it) and two single tests; when the program comes
// back a minute later, CH4's cell has fallen below its end voltage meanwhile.
TEST_F(Resume, EachTestGoesOnIntoItsOwnFileAndACellBelowItsEndVoltageEnds) {
  folder.write("dsetSystem.ini", settingsLine(true));
  launch(kFirstStart, false, {true, true, true, true, true});  // communication, CH1, CH2, CH3, CH4
  platform->time.runFor(1000);
  // CH2's name box is read when CH1 offers it its start.
  app->window().panel(Channel{1}).txtFileName->setText(QStringLiteral("group2"));
  startTest(0, "group1");
  startTest(2, "single3");
  startTest(3, "single4");
  platform->time.runFor(10'000);
  ASSERT_TRUE(isTrue(run(0).Testing) && isTrue(run(1).Testing) && isTrue(run(2).Testing) && isTrue(run(3).Testing));
  EXPECT_TRUE(platform->sleepGuard.held());  // the PC stays awake while tests run
  const std::int32_t elapsedBefore = run(0).ElapsedSec;
  std::vector<std::size_t> linesBefore;
  for (const char* f : {"group1.csv", "group2.csv", "single3.csv", "single4.csv"})
    linesBefore.push_back(lines(f).size());
  const std::vector<std::string> filesBefore = csvFiles();
  kill();

  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  ASSERT_FALSE(journal.unreadable);
  ASSERT_EQ(journal.entries.size(), 4u);
  EXPECT_TRUE(journal.entries[1].followsCh1);
  EXPECT_FALSE(journal.entries[2].followsCh1);

  // The settings file still says communication off: the journal switches it on.
  folder.write("dsetSystem.ini", settingsLine(false));
  launch(kFirstStart + 11'000 + kRestartAfterMs, true);
  platform->loads.load(3).battery.stateOfCharge = 0;  // CH4's cell ran empty meanwhile
  platform->time.runFor(5000);

  EXPECT_EQ(questions(), 0);
  EXPECT_TRUE(platform->sleepGuard.held());
  EXPECT_EQ(csvFiles(), filesBefore);
  int i = 0;
  for (const char* f : {"group1.csv", "group2.csv", "single3.csv"}) {
    EXPECT_TRUE(isTrue(run(i).Testing)) << f;
    EXPECT_GT(lines(f).size(), linesBefore[static_cast<std::size_t>(i)] + 3) << f;
    EXPECT_NE(run(i).ResumedText.find("再開"), std::string::npos) << f;
    ++i;
  }
  // The test clock goes on from where it stood: the minute away is no test time.
  EXPECT_GE(run(0).ElapsedSec, elapsedBefore + 3);
  EXPECT_LE(run(0).ElapsedSec, elapsedBefore + 6);
  EXPECT_TRUE(isTrue(app->state().Setting[Channel{1}].Sync));
  // CH4 ended on its end voltage, its load off, its last line written.
  EXPECT_FALSE(isTrue(run(3).Testing));
  EXPECT_TRUE(isTrue(run(3).EndReached));
  EXPECT_FALSE(platform->loads.load(3).loadOn);
  EXPECT_GT(lines("single4.csv").size(), linesBefore[3]);
  EXPECT_EQ(app->window().panel(Channel{0}).lblTime->toolTip().toStdString(), run(0).ResumedText);
  platform->time.runFor(2000);
  EXPECT_EQ(RunJournal(folder.path()).read().entries.size(), 3u);  // CH4's off push was taken

  // The history: the same row of each test, running again, and CH4's complete.
  const auto rowOf = [&](const char* file, TestState state) {
    return test::pollUntil(30'000, [&]() -> std::optional<TestRow> {
      auto db = test::makeEngineRig(SqlEngine::Sqlite, folder.path())->connect();
      HistoryStore store(*db);
      if (store.prepare()) return std::nullopt;
      for (const TestRow& row : store.cellTests(cellNameOf(file)).tests)
        if (row.state == state) return row;
      return std::nullopt;
    });
  };
  for (const char* f : {"group1.csv", "group2.csv", "single3.csv"}) {
    const auto row = rowOf(f, TestState::Running);
    ASSERT_TRUE(row) << f;
    EXPECT_EQ(row->started, historyStampOf(lines(f).at(1).substr(0, 19))) << f;
    // Saved again at the resume, with the settings of the file's first line.
    EXPECT_EQ(row->settings, (TestSettings{"CC", "1.000", "10.500"})) << f;
  }
  const auto ended = rowOf("single4.csv", TestState::Complete);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->endReason, "終止電圧到達");
  EXPECT_EQ(ended->channel, 4);
  EXPECT_EQ(ended->lineCount, static_cast<std::int64_t>(lines("single4.csv").size()));
}

// A test taken up again shows the name of the file it goes on into, greyed as a
// running test's box is.
TEST_F(Resume, ATestTakenUpAgainShowsItsFileNameGreyed) {
  folder.write("dsetSystem.ini", settingsLine(true));
  folder.write("cell3.csv", "");             // taken: the test writes cell3_001.csv
  launch(kFirstStart, false, {true, true});  // communication, CH3
  platform->time.runFor(1000);
  startTest(2, "cell3");
  platform->time.runFor(3000);
  ASSERT_TRUE(isTrue(run(2).Testing));
  kill();

  launch(kFirstStart + 4000 + kRestartAfterMs, true);
  platform->time.runFor(2000);
  ASSERT_TRUE(isTrue(run(2).Testing));
  for (Channel ch : kChannels) {
    const QLineEdit& box = *app->window().panel(ch).txtFileName;
    EXPECT_EQ(box.text(), ch == Channel{2} ? "cell3_001" : "") << ch.number();
    EXPECT_EQ(box.isEnabled(), ch != Channel{2}) << ch.number();
  }
}

// A machine without logind (a container): one notice, and the test runs on.
TEST_F(Resume, ASleepLockThatCannotBeHadIsOneNoticeAndTheTestRunsOn) {
  folder.write("dsetSystem.ini", settingsLine(true));
  launch(kFirstStart, false, {true, true});
  platform->sleepGuard.refusal = "スリープ防止を取得できません";
  platform->time.runFor(1000);
  startTest(2, "awake3");
  platform->time.runFor(3000);
  EXPECT_TRUE(isTrue(run(2).Testing));
  int lines = 0;
  QListWidget& notices = app->trafficLog().notices();
  for (int row = 0; row < notices.count(); ++row)
    lines += notices.item(row)->text().endsWith("  スリープ防止を取得できません");
  EXPECT_EQ(lines, 1);
}

// The disk takes a test's file and header but refuses its sample lines for its
// first seconds. The sleep lock holds from the start; the journal takes the test
// as soon as its file has a first line, with no other test event, and its start
// as the test's own; a kill then still leaves it to be taken up again.
TEST_F(Resume, ATestWhoseFirstLinesWereRefusedIsJournalledOnceItsFileHasOne) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  folder.write("dsetSystem.ini", settingsLine(true));
  launch(kFirstStart, false, {true, true});  // communication, CH1's start
  platform->time.runFor(1000);
  const std::int64_t startedUtcMs = epochMs(platform->time.utcNow());
  {
    const test::FileSizeLimit full(cp932Line(sampleHeader())->size());
    startTest(0, "late1");
    ASSERT_TRUE(isTrue(run(0).Testing));
    platform->time.runFor(4000);
    EXPECT_EQ(lines("late1.csv").size(), 1u);
    EXPECT_TRUE(platform->sleepGuard.held());
  }
  platform->time.runFor(2000);
  const std::optional<std::string> stamp = firstLineStamp(folder / "late1.csv");
  ASSERT_TRUE(stamp);
  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].file, "late1.csv");
  EXPECT_EQ(journal.entries[0].startStamp, *stamp);
  EXPECT_NEAR(static_cast<double>(journal.entries[0].startUtcMs), static_cast<double>(startedUtcMs), 1500);
  EXPECT_TRUE(platform->sleepGuard.held());
  kill();

  launch(startedUtcMs + 6'000 + kRestartAfterMs, true);
  platform->time.runFor(2000);
  EXPECT_TRUE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).FileName, "late1");
#endif
}

// Ended by hand while its load has gone silent: the load-off push is given up
// with the load last seen on, so the test stays in the journal as ending and
// the sleep lock holds; a restart then switches the load off.
TEST_F(Resume, AnEndWhoseLoadOffWasGivenUpStaysInTheJournalUntilTheLoadIsSeenOff) {
  folder.write("dsetSystem.ini", settingsLine(true));
  launch(kFirstStart, false, {true, true, true});  // communication, CH1's start, its end
  platform->time.runFor(1000);
  startTest(0, "ending1");
  platform->time.runFor(3000);
  ASSERT_TRUE(isTrue(run(0).Testing));
  platform->loads.load(0).faults.silent = true;
  app->window().panel(Channel{0}).cmdEnd->click();
  platform->time.runFor(10'000);
  ASSERT_FALSE(isTrue(run(0).Testing));
  ASSERT_TRUE(isFalse(run(0).ControlPending));  // given up
  ASSERT_TRUE(isTrue(app->state().Status[kCh1].LoadOn));
  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].phase, JournalEntry::Phase::Ending);
  EXPECT_TRUE(platform->sleepGuard.held());
  kill();

  launch(kFirstStart + 14'000 + kRestartAfterMs, true);
  platform->time.runFor(3000);
  EXPECT_FALSE(platform->loads.load(0).loadOn);
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_TRUE(RunJournal(folder.path()).read().entries.empty());
}

// What the operator changed in 設定 during a test, once its load took it, and
// the 試験条件 the test started with are what it goes on with after a restart,
// whatever the options file says by then.
TEST_F(Resume, ATestGoesOnWithTheSettingsItsLoadTookAndTheOptionsItStartedWith) {
  folder.write("dsetSystem.ini", settingsLine(true));
  folder.write(kTestOptionsName, "Kelvora test options 1\nchannel=1\tendah=50\n");
  launch(kFirstStart, false, {true, true});  // communication, CH1's start
  platform->time.runFor(1000);
  startTest(0, "changed1");
  platform->time.runFor(3000);
  ASSERT_TRUE(isTrue(run(0).Testing));
  app->window().panel(Channel{0}).cmdSetting->click();
  auto* dialog = app->window().findChild<SettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  const auto type = [&](const char* box, const char* text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setText(QString::fromLatin1(text));
  };
  type("txtTestData", "2");
  type("txtEndVolt", "12.2");
  type("txtMaxAmp", "20");
  platform->prompter.answer(true);
  dialog->findChild<QPushButton*>(QStringLiteral("cmdChange"))->click();
  platform->time.runFor(2000);
  ASSERT_EQ(platform->loads.load(0).ccData, 2000);  // the load took it

  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  ASSERT_EQ(journal.entries.size(), 1u);
  const JournalEntry& e = journal.entries[0];
  EXPECT_EQ(e.setpoint, 2);
  EXPECT_EQ(e.endVolt, 12.2);
  ASSERT_TRUE(e.limits && e.options && e.meter && e.lastWriteUtcMs);
  EXPECT_EQ(e.limits->maxAmp, 20);
  EXPECT_TRUE(e.limits->controlPC);
  EXPECT_EQ(e.options->EndCapacityAh, 50);
  EXPECT_GT(e.meter->ampHours, 0);  // what the meter had drawn at the push
  EXPECT_GT(e.meter->wattHours, e.meter->ampHours * 10);
  EXPECT_GT(*e.lastWriteUtcMs, kFirstStart + 4000);
  kill();

  // Meanwhile CH1's options line was damaged; the cell is at 11.3 V, above the
  // start's 10.5 V but below the 12.2 V set.
  folder.write(kTestOptionsName, "Kelvora test options 1\nchannel=1\tendah=x\n");
  launch(kFirstStart + 6'000 + kRestartAfterMs, true);
  EXPECT_EQ(app->state().Setting[kCh1].TestData, 2);
  EXPECT_EQ(app->state().Setting[kCh1].EndVolt, 12.2);
  EXPECT_EQ(app->state().Setting[kCh1].MaxAmp, 20);
  EXPECT_EQ(app->state().Options[kCh1].EndCapacityAh, 50);
  platform->loads.load(0).battery.stateOfCharge = 0.5;
  platform->time.runFor(5000);
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_TRUE(isTrue(run(0).EndReached));
  EXPECT_FALSE(platform->loads.load(0).loadOn);
}

// A test from a journal of the first version takes its 試験条件 from their file:
// another channel's damaged line there leaves it its capacity end.
TEST_F(Resume, AnOlderJournalsTestKeepsItsOptionsWhenAnotherChannelsLineIsDamaged) {
  folder.write("dsetSystem.ini", settingsLine(false));
  std::string text = journalText({seedTest(0, "partial1.csv")});
  text.replace(0, text.find('\n'), "Kelvora run journal 1");
  folder.write(kRunJournalName, text);
  folder.write(kTestOptionsName, "Kelvora test options 1\nchannel=1\tendah=0.002\nchannel=2\tendah=x\n");
  launch(kFirstStart + kRestartAfterMs, true);
  platform->time.runFor(15'000);
  EXPECT_TRUE(boxSays("CH2 の試験条件はなしで始めます"));
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_EQ(run(0).EndCause, EndReason::Capacity);
  EXPECT_FALSE(platform->loads.load(0).loadOn);
}

// A damaged line costs its own test only: the others are taken up; a load its
// test left on under PC control is switched off, one under Local control is
// left as it is, and the box names both channels.
TEST_F(Resume, ADamagedJournalLineCostsOnlyItsOwnTest) {
  folder.write("dsetSystem.ini", settingsLine(false));
  std::string text = journalText({seedTest(0, "bad1.csv"), seedTest(2, "good3.csv"), seedTest(3, "bad4.csv")});
  for (const char* line : {"channel=1\t", "channel=4\t"}) {
    const std::size_t at = text.find("endvolt=10.5", text.find(line));
    text.replace(at, 12, "endvolt=ten");
  }
  folder.write(kRunJournalName, text);
  launch(kFirstStart + kRestartAfterMs, true);
  platform->loads.load(3).pcControl = false;  // CH4's load was taken over at its front panel
  platform->time.runFor(3000);

  EXPECT_EQ(questions(), 0);
  EXPECT_TRUE(boxSays("CH1 と CH4 の試験は再開されません")) << platform->prompter.texts().front();
  // Each test lost with its line also calls the lab's attention, once.
  const std::vector<std::string>& calls = platform->announcer.calls;
  for (const char* told : {"Kelvora: CH1 の試験を再開できません", "Kelvora: CH4 の試験を再開できません"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(told)), 1) << told;
  EXPECT_TRUE(isTrue(run(2).Testing));
  EXPECT_FALSE(isTrue(run(0).Testing));
  EXPECT_FALSE(isTrue(run(3).Testing));
  EXPECT_FALSE(platform->loads.load(0).loadOn);
  EXPECT_TRUE(platform->loads.load(3).loadOn);
  EXPECT_EQ(platform->loads.load(3).controlFrames, 0);
  EXPECT_TRUE(platform->loads.load(1).loadOn);  // no test of its own in the journal
  EXPECT_GT(lines("good3.csv").size(), 3u);
  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  EXPECT_FALSE(journal.damaged());
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].channel, Channel{2});
  EXPECT_EQ(folder.read(std::string(kRunJournalName) + ".unreadable"), text);
}

// Two lines naming one file: the first test goes on into it, the second is
// refused as a foreign file is, its load switched off.
TEST_F(Resume, TwoTestsNeverResumeIntoOneFile) {
  folder.write("dsetSystem.ini", settingsLine(false));
  ASSERT_TRUE(RunJournal(folder.path()).write({seedTest(0, "shared.csv"), seedTest(1, "shared.csv")}));
  launch(kFirstStart + kRestartAfterMs, true);
  platform->time.runFor(3000);

  EXPECT_TRUE(isTrue(run(0).Testing));
  EXPECT_FALSE(isTrue(run(1).Testing));
  EXPECT_TRUE(boxSays("CH2 の試験を再開できません: shared.csv (ファイルを CH1 の試験が使っています)"));
  // The refusal also calls the lab's attention, once.
  EXPECT_EQ(std::count(platform->announcer.calls.begin(), platform->announcer.calls.end(),
                       std::string("Kelvora: CH2 の試験を再開できません")),
            1);
  EXPECT_TRUE(platform->loads.load(0).loadOn);
  EXPECT_FALSE(platform->loads.load(1).loadOn);
  const RunJournal::ReadResult journal = RunJournal(folder.path()).read();
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].channel, kCh1);
}

// A journal that is no journal at all switches nothing on and says so; one
// whose sample file is not the test's switches that load off and says so.
TEST_F(Resume, JournalOrFileThatCannotBeTrustedIsRefused) {
  folder.write("dsetSystem.ini", settingsLine(false));
  folder.write(kRunJournalName, "Kelvora run journal\nchannel=1\taddress=0\n");
  launch(kFirstStart, true);
  platform->time.runFor(2000);
  ASSERT_EQ(platform->prompter.boxes.size(), 1u);
  EXPECT_TRUE(platform->prompter.boxes[0].error);
  EXPECT_NE(platform->prompter.boxes[0].text.find("読めません"), std::string::npos);
  for (Channel ch : kChannels) EXPECT_FALSE(isTrue(app->state().Setting[ch].UseCom)) << ch.number();
  EXPECT_EQ(platform->loads.load(0).controlFrames, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / kRunJournalName));
  EXPECT_TRUE(std::filesystem::exists(folder / (std::string(kRunJournalName) + ".unreadable")));
  kill();

  // The journal names a file whose first line is another test's.
  folder.write("other.csv", "");
  JournalEntry e;
  e.channel = kCh1;
  e.address = 0;
  e.file = "other.csv";
  e.startUtcMs = kFirstStart;
  e.startStamp = "2026/12/22,18:00:00";
  e.endVolt = 10.5;
  e.mode = 1;
  e.setpoint = 1;
  e.pcControl = true;
  ASSERT_TRUE(RunJournal(folder.path()).write({e}));
  launch(kFirstStart, true);
  platform->time.runFor(3000);
  EXPECT_FALSE(isTrue(run(0).Testing));
  ASSERT_FALSE(platform->prompter.boxes.empty());
  EXPECT_NE(platform->prompter.boxes.back().text.find("再開できません"), std::string::npos);
  EXPECT_FALSE(platform->loads.load(0).loadOn);
  EXPECT_TRUE(RunJournal(folder.path()).read().entries.empty());
  // Awake until that load-off was taken, then free to sleep.
  EXPECT_EQ(platform->sleepGuard.calls().front(), true);
  EXPECT_FALSE(platform->sleepGuard.held());
}

}  // namespace
}  // namespace kelvora
