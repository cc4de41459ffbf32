// The history as the program keeps it: the whole program on virtual time
// against the emulator's loads, its database on each engine, taken away in the
// middle of a test.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "core/cell_grade.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "files/run_results.h"
#include "history/cell_name.h"
#include "history/history_store.h"
#include "history/sample_row.h"
#include "notice_texts.h"
#include "program_folder.h"
#include "support/file_size_limit.h"
#include "support/history_engine_rig.h"
#include "support/poll_until.h"
#include "support/text_lines.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/traffic_log_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

constexpr int kHangGuardMs = 30'000;

// CH1 alone, a 3710A at address 0 under PC control, CC 1 A, end voltage 10.5 V,
// 9600 baud, 1 s samples, 100 ms polls, communication on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,"
    "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1,100,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

// The program on CH1's settings with a history, its tests started and ended
// from the window and its notices read back.
class HistoryBench : public ::testing::Test {
 protected:
  // historySettings is the program folder's kelvora-history.txt; none when empty.
  void startProgram(const std::string& historySettings) {
    folder.write("dsetSystem.ini", kSettings);
    if (!historySettings.empty()) folder.write("kelvora-history.txt", historySettings);
    platform.loadsOnLine = true;
    test::VirtualLoads::Load& load = platform.loads.load(0);
    load.pcControl = true;
    load.mode = kModeCC;
    load.ccData = 1000;
    load.battery.capacityAh = 10;
    platform.prompter.answer(true);  // communication
    app = std::make_unique<Application>(platform, folder.path());
    ASSERT_TRUE(app->start());
    platform.time.runFor(1000);
  }

  void startTest(const std::string& name) {
    platform.prompter.answer(true);
    app->window().panel(Channel{0}).txtFileName->setText(QString::fromStdString(name));
    app->window().panel(Channel{0}).cmdStart->click();
    ASSERT_TRUE(isTrue(app->state().Run[kCh1].Testing));
  }
  void endTest() {
    platform.prompter.answer(true);
    app->window().panel(Channel{0}).cmdEnd->click();
    ASSERT_FALSE(isTrue(app->state().Run[kCh1].Testing));
  }
  std::vector<std::string> notices() const {
    QCoreApplication::processEvents();
    return test::noticeTexts(app->trafficLog());
  }
  bool noticesHold(const std::string& part) const {
    for (const std::string& text : notices())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  int noticeCount(const std::string& part) const {
    int count = 0;
    for (const std::string& text : notices()) count += text.find(part) != std::string::npos;
    return count;
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  // Declared before the program, so it outlives it: the writer's last try at the
  // close still finds the database.
  std::unique_ptr<test::EngineRig> rig;
  std::unique_ptr<Application> app;
};

class HistoryInTheProgram : public HistoryBench, public ::testing::WithParamInterface<SqlEngine> {
 protected:
  void SetUp() override {
    if (auto reason = test::engineUnavailable(GetParam())) GTEST_SKIP() << *reason;
    rig = test::makeEngineRig(GetParam(), folder.path());
    startProgram(rig->settingsText());
  }

  // A sample file's path as the history names it: absolute and in the system's own
  // form (on Windows with its drive and backslashes, whatever form the test folder's
  // path came in).
  std::string filePath(const std::string& name) const {
    return test::utf8Of(std::filesystem::absolute(folder / name).lexically_normal());
  }
  // The row of a sample file once it is in the state wanted, looked at with a
  // connection of the test's own; the writer's thread and the notices'
  // queued entries go on meanwhile.
  std::optional<TestRow> rowOnceIn(const std::string& name, TestState state) {
    return test::pollUntil(kHangGuardMs, [&]() -> std::optional<TestRow> {
      QCoreApplication::processEvents();
      auto db = rig->connect();
      HistoryStore store(*db);
      if (store.prepare()) return std::nullopt;
      for (const TestRow& row : store.cellTests(cellNameOf(name)).tests)
        if (row.filePath == filePath(name) && row.state == state) return row;
      return std::nullopt;
    });
  }
};

TEST_P(HistoryInTheProgram, ATestGoesOnWhileItsDatabaseIsAwayAndNothingIsLost) {
  startTest("cell5");
  platform.time.runFor(3000);
  const std::optional<TestRow> running = rowOnceIn("cell5.csv", TestState::Running);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->channel, 1);
  EXPECT_EQ(running->address, 0);
  EXPECT_EQ(running->model, "3710A");
  const std::string firstLine = test::cp932FileLines(folder / "cell5.csv").at(1);
  EXPECT_EQ(running->started, historyStampOf(firstLine.substr(0, 19)));

  rig->goAway();
  const std::size_t linesBefore = test::cp932FileLines(folder / "cell5.csv").size();
  platform.time.runFor(30'000);
  endTest();
  // The end's row waits; the program said so once, and the test's file is whole.
  ASSERT_TRUE(test::pollUntil(kHangGuardMs, [&] { return noticesHold("試験は続きます"); })) << notices().front();
  const std::size_t lines = test::cp932FileLines(folder / "cell5.csv").size();
  EXPECT_GE(lines, linesBefore + 30);

  rig->comeBack();
  platform.time.runFor(2000);  // the load reports off
  // The next test's first write finds the database back; what waited goes in.
  startTest("cell6");
  platform.time.runFor(3000);
  const std::optional<TestRow> done = rowOnceIn("cell5.csv", TestState::Complete);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->lineCount, static_cast<std::int64_t>(lines));
  EXPECT_EQ(done->sha256, digestOf(folder / "cell5.csv")->sha256);
  EXPECT_EQ(done->started, running->started);
  EXPECT_GT(done->capacityAh, 0);
  EXPECT_TRUE(rowOnceIn("cell6.csv", TestState::Running));
  ASSERT_TRUE(test::pollUntil(kHangGuardMs, [&] { return noticesHold("再開しました"); }));
  EXPECT_EQ(noticeCount("試験は続きます"), 1) << [&] {
    std::string all;
    for (const std::string& n : notices()) all += n + "\n";
    return all;
  }();

  // The same cell again: the graph window shows what it gave the last time.
  endTest();
  platform.time.runFor(2000);
  startTest("cell5");
  platform.time.runFor(1000);
  EXPECT_TRUE(rowOnceIn("cell5_001.csv", TestState::Running));
  const std::string shown = formatDecimals(done->capacityAh, 2);
  const QLabel& past = app->graph().pastCapacityLabel(kCh1);
  EXPECT_TRUE(test::pollUntil(kHangGuardMs,
                              [&] {
                                QCoreApplication::processEvents();
                                return past.text().toStdString() == shown;
                              }))
      << past.text().toStdString() << " for " << shown;
  EXPECT_NE(past.toolTip().toStdString().find("cell5: " + done->started.substr(0, 10)), std::string::npos)
      << past.toolTip().toStdString();
}

// A test with a rated capacity ended by hand while kelvora-results.txt cannot
// take its line (a full disk): its row has the grade and rating the program
// gave it, which no results line holds.
TEST_P(HistoryInTheProgram, AnEndedTestsRowHasItsGradeWithoutItsResultsLine) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  TestResult earlier;
  earlier.file = "earlier.csv";
  earlier.startStamp = "2026/12/21,09:00:00";
  folder.write(kRunResultsName, resultsText(std::vector<TestResult>(400, earlier)));
  const std::string held = folder.read(kRunResultsName);
  app->state().Options[kCh1].RatedAh = 10;
  app->state().Options[kCh1].PassPercent = 80;
  startTest("graded");
  platform.time.runFor(20'000);
  {
    // Room for every other file of the test, and for the database's.
    const test::FileSizeLimit full(held.size() + 16);
    endTest();
  }
  ASSERT_TRUE(platform.prompter.errorOpen(kResultsSaveError));
  ASSERT_EQ(folder.read(kRunResultsName), held);
  EXPECT_EQ(app->state().Run[kCh1].EndGrade, Grade::Fail);
  const std::optional<TestRow> done = rowOnceIn("graded.csv", TestState::Complete);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->grade, gradeText(Grade::Fail));
  EXPECT_EQ(done->ratedAh, 10);
#endif
}

// A Li-ion pack started under the name of a lead-acid block tested before at
// 5 A to 10.5 V: the graph window shows the block's capacity with the block's
// own settings, not as the pack's earlier run; the pack's row keeps its own.
TEST_P(HistoryInTheProgram, AnEarlierTestOfAnotherKindIsShownWithItsSettings) {
  TestRow block;
  block.bench = "bench-0";
  block.filePath = "/lab/pack1.csv";
  block.firstLine = "2026/01/05,09:00:00";
  block.cell = "pack1";
  block.started = "2026-01-05 09:00:00";
  block.ended = "2026-01-05 20:00:00";
  block.state = TestState::Complete;
  block.capacityAh = 70.2;
  block.ratedAh = 60;
  block.settings = {"CC", "5.000", "10.500"};
  {
    auto db = rig->connect();
    HistoryStore store(*db);
    ASSERT_EQ(store.prepare(), std::nullopt);
    ASSERT_EQ(store.save(block), std::nullopt);
  }
  startTest("pack1");
  platform.time.runFor(2000);
  const std::optional<TestRow> running = rowOnceIn("pack1.csv", TestState::Running);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->settings, (TestSettings{"CC", "1.000", "10.500"}));
  const QLabel& past = app->graph().pastCapacityLabel(kCh1);
  const std::string shown = "70.20 (117%)［CC 5.000 A, 終止 10.500 V］";
  EXPECT_TRUE(test::pollUntil(kHangGuardMs, [&] {
    QCoreApplication::processEvents();
    return past.text().toStdString() == shown;
  })) << past.text().toStdString();
  endTest();
}

std::string engineName(const ::testing::TestParamInfo<SqlEngine>& info) {
  return info.param == SqlEngine::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryInTheProgram, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres),
                         engineName);

// The Windows package has Qt's SQLite driver only. A bench whose
// kelvora-history.txt asks for PostgreSQL there is told once what is missing,
// and its tests go on into their files.
using HistorySettingsRefused = HistoryBench;

TEST_F(HistorySettingsRefused, ASettingsFileWithAPasswordIsABoxAndTheBenchTestsOn) {
  startProgram("engine=postgresql\nhost=db\ndatabase=kelvora\nuser=bench\npassword=secret\n");
  bool said = false;
  for (const std::string& text : platform.prompter.texts())
    said = said || (text.find("kelvora-history.txt 5 行目: password は書けません") != std::string::npos &&
                    text.find("試験の履歴はデータベースに記録されません。") != std::string::npos);
  EXPECT_TRUE(said);
  startTest("cell7");
  platform.time.runFor(10'000);
  endTest();
  EXPECT_GE(test::cp932FileLines(folder / "cell7.csv").size(), 11u);
  EXPECT_FALSE(std::filesystem::exists(folder / "kelvora-history.sqlite"));
}

using HistoryWithoutItsDriver = HistoryBench;

TEST_F(HistoryWithoutItsDriver, PostgresIsSaidAtTheStartAndTheTestGoesOn) {
  if (QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
    GTEST_SKIP() << "Qt's PostgreSQL driver (QPSQL) is installed here; the Windows package runs without it";
  startProgram("engine=postgresql\nhost=history.lab.invalid\ndatabase=kelvora\nuser=bench\n");
  const std::string missing =
      "Qt の PostgreSQL ドライバー（QPSQL）がありません。\n試験の履歴はデータベースに記録されません。";
  EXPECT_TRUE(platform.prompter.errorOpen(missing));
  startTest("cell7");
  const std::size_t lines = test::cp932FileLines(folder / "cell7.csv").size();
  platform.time.runFor(10'000);
  endTest();
  EXPECT_GE(test::cp932FileLines(folder / "cell7.csv").size(), lines + 10);
  EXPECT_FALSE(std::filesystem::exists(folder / "kelvora-history.sqlite"));
}

}  // namespace
}  // namespace kelvora
