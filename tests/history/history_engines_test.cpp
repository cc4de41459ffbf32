// The history's cases, the same on each engine: SQLite in a scratch folder and
// a PostgreSQL server of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "../results/sample_files.h"
#include "core/time_text.h"
#include "files/run_journal.h"
#include "files/sample_resume.h"
#include "files/text_encoding.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/sample_import.h"
#include "history/sample_row.h"
#include "history/stored_path.h"
#include "support/history_engine_rig.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

using namespace std::chrono_literals;

// Long enough never to be reached by a passing case: each wait only guards against a hang.
constexpr auto kHangGuard = 30s;

TestRow runningRow(const std::string& file, const std::string& cell, const std::string& started) {
  TestRow r;
  r.bench = "bench-1";
  r.filePath = file;
  r.cell = cell;
  r.channel = 2;
  r.address = 5;
  r.model = "3711A";
  r.started = started;
  r.firstLine =
      started.substr(0, 4) + "/" + started.substr(5, 2) + "/" + started.substr(8, 2) + "," + started.substr(11);
  return r;
}

TestRow completed(TestRow r, double capacity) {
  r.state = TestState::Complete;
  r.ended = "2026-05-01 12:00:00";
  r.endReason = "終止電圧到達";
  r.capacityAh = capacity;
  r.energyWh = capacity * 3.7;
  r.meanAmps = 1.25;
  r.startVolts = 4.18;
  r.minVolts = 2.999;
  r.endVolts = 3.001;
  r.resistance = ResistanceSummary{50.125, 52.5, 51.0625, 12};
  r.ratedAh = 2.6;
  r.grade = "合格";
  r.sha256 = std::string(64, 'a');
  r.lineCount = 7201;
  return r;
}

class HistoryEngine : public ::testing::TestWithParam<SqlEngine> {
 protected:
  void SetUp() override {
    if (auto reason = engineUnavailable(GetParam())) GTEST_SKIP() << *reason;
    folder_ = freshTestFolder("history");
    rig_ = makeEngineRig(GetParam(), folder_);
    db_ = rig_->connect();
    store_ = std::make_unique<HistoryStore>(*db_);
    ASSERT_EQ(store_->prepare(), std::nullopt);
  }

  // A database an earlier version made, holding cell7's completed test, as a
  // bench of today's program takes it up: the version goes up, the row is kept
  // (and given back).
  TestRow takeUpFrom(int version) {
    EXPECT_EQ(schemaVersion(*db_), version);
    auto update = rig_->connect();
    HistoryStore updated(*update);
    EXPECT_EQ(updated.prepare(), std::nullopt);
    EXPECT_EQ(schemaVersion(*db_), kSchemaVersion);
    TestRow kept = completed(runningRow("/lab/cell7.csv", "cell7", "2026-05-01 09:00:00"), 2.6);
    kept.energyWh = 9.62;
    EXPECT_EQ(store_->find("bench-1", "/lab/cell7.csv", "2026/05/01,09:00:00"), kept);
    return kept;
  }

  std::filesystem::path folder_;
  std::unique_ptr<EngineRig> rig_;
  std::unique_ptr<SqlConnection> db_;
  std::unique_ptr<HistoryStore> store_;
};

TEST_P(HistoryEngine, KeepsATestFromItsStartThroughItsResumptionToItsEnd) {
  const TestRow start = runningRow("/lab/cell7_002.csv", "cell7", "2026-05-01 09:00:00");
  ASSERT_EQ(store_->save(start), std::nullopt);
  EXPECT_EQ(store_->find("bench-1", "/lab/cell7_002.csv", start.firstLine), start);

  const TestRow done = completed(start, 2.5123456789);
  ASSERT_EQ(store_->save(done), std::nullopt);
  EXPECT_EQ(store_->find("bench-1", "/lab/cell7_002.csv", start.firstLine), done)
      << "every figure reads back as it was written";

  // Taken up again after a restart: the same row runs again, and ends again.
  ASSERT_EQ(store_->save(start), std::nullopt);
  EXPECT_EQ(store_->find("bench-1", "/lab/cell7_002.csv", start.firstLine)->state, TestState::Running);
  const TestRow again = completed(start, 2.75);
  ASSERT_EQ(store_->save(again), std::nullopt);

  const CellTests cell = store_->cellTests("cell7");
  ASSERT_EQ(cell.tests.size(), 1u) << "one row per bench and file";
  EXPECT_EQ(cell.tests.front(), again);
  EXPECT_TRUE(cell.damaged.empty());
}

TEST_P(HistoryEngine, ListsACellsTestsOldestFirstAcrossBenches) {
  TestRow other = completed(runningRow("/lab/cell7_003.csv", "cell7", "2026-06-01 09:00:00"), 2.4);
  other.bench = "bench-2";
  const TestRow first = completed(runningRow("/lab/cell7.csv", "cell7", "2026-04-01 09:00:00"), 2.6);
  const TestRow elsewhere = completed(runningRow("/lab/cell8.csv", "cell8", "2026-05-01 09:00:00"), 2.0);
  ASSERT_EQ(store_->saveAll({other, first, elsewhere}), std::nullopt);
  const CellTests cell = store_->cellTests("cell7");
  ASSERT_EQ(cell.tests.size(), 2u);
  EXPECT_EQ(cell.tests[0], first);
  EXPECT_EQ(cell.tests[1], other);
  // A cell renamed later keeps its tests.
  EXPECT_EQ(store_->renameCell("cell7", "pack3-cell1"), 2);
  EXPECT_TRUE(store_->cellTests("cell7").tests.empty());
  EXPECT_EQ(store_->cellTests("pack3-cell1").tests.size(), 2u);
}

TEST_P(HistoryEngine, ADamagedRowIsNamedAndTheOthersStillRead) {
  ASSERT_EQ(store_->save(completed(runningRow("/lab/good.csv", "cell7", "2026-04-01 09:00:00"), 2.6)), std::nullopt);
  // Rows another program or a hand left behind.
  ASSERT_TRUE(db_->run("INSERT INTO tests (bench, file_path, cell, started, state) VALUES (?, ?, ?, ?, ?)",
                       {std::string("bench-1"), std::string("/lab/bad-state.csv"), std::string("cell7"),
                        std::string("2026-04-02 09:00:00"), std::string("finished?")})
                  .ok);
  ASSERT_TRUE(db_->run("INSERT INTO tests (bench, file_path, cell, started, state, channel) VALUES (?, ?, ?, ?, ?, ?)",
                       {std::string("bench-1"), std::string("/lab/bad-time.csv"), std::string("cell7"),
                        std::string("yesterday"), std::string("complete"), std::int64_t{9}})
                  .ok);
  const CellTests cell = store_->cellTests("cell7");
  ASSERT_EQ(cell.tests.size(), 1u);
  EXPECT_EQ(cell.tests.front().filePath, "/lab/good.csv");
  ASSERT_EQ(cell.damaged.size(), 2u);
  EXPECT_NE(cell.damaged[0].find("bench-1 /lab/bad-"), std::string::npos) << cell.damaged[0];
  const std::string both = cell.damaged[0] + "\n" + cell.damaged[1];
  EXPECT_NE(both.find("状態が running でも complete でもありません"), std::string::npos) << both;
  EXPECT_NE(both.find("開始時刻が読めません"), std::string::npos) << both;
}

TEST_P(HistoryEngine, TheSchemaIsMadeOnceAndALaterVersionIsLeftAlone) {
  EXPECT_EQ(schemaVersion(*db_), kSchemaVersion);
  ASSERT_EQ(store_->save(runningRow("/lab/a.csv", "a", "2026-04-01 09:00:00")), std::nullopt);
  // A second bench opening the same database takes it as it is.
  auto second = rig_->connect();
  HistoryStore secondStore(*second);
  ASSERT_EQ(secondStore.prepare(), std::nullopt);
  EXPECT_EQ(secondStore.cellTests("a").tests.size(), 1u);

  ASSERT_TRUE(db_->run("UPDATE kelvora_schema SET version = ?", {std::int64_t{kSchemaVersion + 1}}).ok);
  auto third = rig_->connect();
  HistoryStore thirdStore(*third);
  const std::optional<std::string> problem = thirdStore.prepare();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("新しい版"), std::string::npos) << *problem;
}

// Benches that open an empty database at the same moment (a lab starting its
// benches together, an import beside a running program) each take it up, each
// by a connection of its own on a thread of its own, as the history's writer
// does: none reports a problem, the schema is made once, and a row goes in.
TEST_P(HistoryEngine, BenchesTakingAnEmptyDatabaseUpTogetherEachFindItReady) {
  constexpr int kBenches = 4;
  for (int round = 0; round < 5; ++round) {
    for (const char* statement : {"DROP TABLE tests", "DROP TABLE kelvora_schema"})
      ASSERT_TRUE(db_->run(statement).ok) << statement;
    std::latch ready(kBenches);
    std::vector<std::optional<std::string>> problems(kBenches);
    std::vector<std::thread> benches;
    for (int b = 0; b < kBenches; ++b)
      benches.emplace_back([&, b] {
        auto connection = rig_->connect();
        HistoryStore store(*connection);
        ready.arrive_and_wait();
        problems[static_cast<std::size_t>(b)] = store.prepare();
      });
    for (std::thread& bench : benches) bench.join();
    for (const std::optional<std::string>& problem : problems) EXPECT_EQ(problem, std::nullopt) << "round " << round;
    EXPECT_EQ(schemaVersion(*db_), kSchemaVersion);
  }
  ASSERT_EQ(store_->save(runningRow("/lab/a.csv", "a", "2026-04-01 09:00:00")), std::nullopt);
  EXPECT_EQ(store_->cellTests("a").tests.size(), 1u);
}

// cell7.csv tested, moved off the bench, and the cell tested again under the
// same name: two tests, two rows, each found by its first line.
TEST_P(HistoryEngine, AFileNameUsedAgainMakesANewRow) {
  const TestRow first = completed(runningRow("/lab/cell7.csv", "cell7", "2026-05-01 09:00:00"), 2.6);
  ASSERT_EQ(store_->save(first), std::nullopt);
  const TestRow again = runningRow("/lab/cell7.csv", "cell7", "2026-05-08 09:00:00");
  ASSERT_EQ(store_->save(again), std::nullopt);
  const TestRow done = completed(again, 2.4);
  ASSERT_EQ(store_->save(done), std::nullopt);
  const CellTests cell = store_->cellTests("cell7");
  ASSERT_EQ(cell.tests.size(), 2u);
  EXPECT_EQ(cell.tests[0], first);
  EXPECT_EQ(cell.tests[1], done);
  EXPECT_EQ(store_->find("bench-1", "/lab/cell7.csv", first.firstLine), first);
}

// A database the first version made, with its rows: the program takes it up,
// each row kept and named by its start, so that a test running across the
// update goes on in its own row, and a name used again makes a new one.
TEST_P(HistoryEngine, ADatabaseOfTheFirstVersionIsTakenUpWithItsRows) {
  for (const char* statement :
       {"DROP TABLE tests", "DROP TABLE kelvora_schema", "CREATE TABLE kelvora_schema (version INTEGER NOT NULL)",
        "INSERT INTO kelvora_schema (version) VALUES (1)",
        "CREATE TABLE tests ("
        " bench TEXT NOT NULL, file_path TEXT NOT NULL, cell TEXT NOT NULL,"
        " channel INTEGER, address INTEGER, model TEXT,"
        " started TEXT, ended TEXT, state TEXT, end_reason TEXT,"
        " capacity_ah DOUBLE PRECISION, energy_wh DOUBLE PRECISION, mean_amps DOUBLE PRECISION,"
        " start_volts DOUBLE PRECISION, min_volts DOUBLE PRECISION, end_volts DOUBLE PRECISION,"
        " ir_first DOUBLE PRECISION, ir_last DOUBLE PRECISION, ir_mean DOUBLE PRECISION, ir_count BIGINT,"
        " rated_ah DOUBLE PRECISION, grade TEXT, sha256 TEXT, line_count BIGINT,"
        " PRIMARY KEY (bench, file_path))",
        "CREATE INDEX tests_by_cell ON tests (cell, started)", "CREATE INDEX tests_by_hash ON tests (sha256)",
        "INSERT INTO tests VALUES ('bench-1', '/lab/cell7.csv', 'cell7', 2, 5, '3711A', '2026-05-01 09:00:00',"
        " '2026-05-01 12:00:00', 'complete', '終止電圧到達', 2.6, 9.62, 1.25, 4.18, 2.999, 3.001, 50.125, 52.5,"
        " 51.0625, 12, 2.6, '合格', 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 7201)",
        "INSERT INTO tests (bench, file_path, cell, channel, address, model, started, state, line_count) VALUES"
        " ('bench-1', '/lab/cell8.csv', 'cell8', 2, 5, '3711A', '2026-05-02 09:00:00', 'running', 0)"})
    ASSERT_TRUE(db_->run(statement).ok) << statement;
  takeUpFrom(1);
  const TestRow running = runningRow("/lab/cell8.csv", "cell8", "2026-05-02 09:00:00");
  ASSERT_EQ(store_->find("bench-1", "/lab/cell8.csv", "2026/05/02,09:00:00"), running);
  ASSERT_EQ(store_->save(completed(running, 2.1)), std::nullopt);
  EXPECT_EQ(store_->cellTests("cell8").tests, std::vector<TestRow>{completed(running, 2.1)});
  ASSERT_EQ(store_->save(runningRow("/lab/cell7.csv", "cell7", "2026-05-09 09:00:00")), std::nullopt);
  EXPECT_EQ(store_->cellTests("cell7").tests.size(), 2u);
}

// A Li-ion pack tested under the name of an earlier lead-acid block: the one
// query the graph window and the report ask gives the block as a test of
// another kind, with its settings as they were kept; a row from before the
// history held settings counts as the same kind; the test itself, a running
// test and a later one are no earlier tests.
TEST_P(HistoryEngine, EarlierTestsMarkATestOfAnotherKind) {
  const TestSettings pack{"CC", "2.000", "10.000"};
  TestRow block = completed(runningRow("/lab/old/pack1.csv", "pack1", "2026-03-01 09:00:00"), 70.2);
  block.ratedAh = 60;
  block.settings = {"CC", "5.000", "10.500"};
  TestRow before = completed(runningRow("/lab/pack1_001.csv", "pack1", "2026-04-01 09:00:00"), 2.5);
  before.settings = pack;
  before.sha256 = std::string(64, 'b');
  TestRow unknown = completed(runningRow("/lab/pack1_002.csv", "pack1", "2026-04-15 09:00:00"), 2.45);
  unknown.sha256 = std::string(64, 'c');
  const TestRow running = runningRow("/lab/pack1_003.csv", "pack1", "2026-04-20 09:00:00");
  TestRow now = runningRow("/lab/pack1.csv", "pack1", "2026-05-01 09:00:00");
  now.settings = pack;
  TestRow later = completed(runningRow("/lab/pack1_004.csv", "pack1", "2026-06-01 09:00:00"), 2.3);
  later.settings = pack;
  later.sha256 = std::string(64, 'd');
  const TestRow otherCell = completed(runningRow("/lab/cell8.csv", "cell8", "2026-04-01 09:00:00"), 2.0);
  ASSERT_EQ(store_->saveAll({later, now, running, unknown, before, block, otherCell}), std::nullopt);

  const EarlierTests earlier = store_->earlierTests(now);
  EXPECT_TRUE(earlier.problem.empty()) << earlier.problem;
  ASSERT_EQ(earlier.tests.size(), 3u);
  EXPECT_EQ(earlier.tests[0].row, block) << "its settings read back as they were saved";
  EXPECT_FALSE(earlier.tests[0].sameSettings);
  EXPECT_EQ(earlier.tests[1].row, before);
  EXPECT_TRUE(earlier.tests[1].sameSettings);
  EXPECT_EQ(earlier.tests[2].row, unknown);
  EXPECT_TRUE(earlier.tests[2].sameSettings) << "settings not known are no other kind";

  // The test's end completes its row: it is still no earlier test of itself,
  // also when asked without a bench and a start a second later (a report of
  // its file), nor is the same file under another path (its hash).
  TestRow done = completed(now, 2.4);
  done.sha256 = std::string(64, 'e');
  ASSERT_EQ(store_->save(done), std::nullopt);
  TestRow asReported = done;
  asReported.bench.clear();
  asReported.started = "2026-05-01 09:00:01";
  EXPECT_EQ(store_->earlierTests(asReported).tests.size(), 3u);
  TestRow copy = asReported;
  copy.filePath = "/usb/pack1.csv";
  copy.sha256 = before.sha256;
  copy.started = "2026-07-01 09:00:00";
  std::vector<std::string> files;
  for (const EarlierTest& t : store_->earlierTests(copy).tests) files.push_back(t.row.filePath);
  EXPECT_EQ(files, (std::vector<std::string>{"/lab/old/pack1.csv", "/lab/pack1_002.csv", "/lab/pack1.csv",
                                             "/lab/pack1_004.csv"}));
}

// A database of the second version, with its rows: taken up, each row is kept
// with its settings not known, and a test saved after holds its own.
TEST_P(HistoryEngine, ADatabaseOfTheSecondVersionIsTakenUpWithItsRows) {
  for (const char* statement :
       {"DROP TABLE tests", "UPDATE kelvora_schema SET version = 2",
        "CREATE TABLE tests ("
        " bench TEXT NOT NULL, file_path TEXT NOT NULL, first_line TEXT NOT NULL DEFAULT '', cell TEXT NOT NULL,"
        " channel INTEGER, address INTEGER, model TEXT,"
        " started TEXT, ended TEXT, state TEXT, end_reason TEXT,"
        " capacity_ah DOUBLE PRECISION, energy_wh DOUBLE PRECISION, mean_amps DOUBLE PRECISION,"
        " start_volts DOUBLE PRECISION, min_volts DOUBLE PRECISION, end_volts DOUBLE PRECISION,"
        " ir_first DOUBLE PRECISION, ir_last DOUBLE PRECISION, ir_mean DOUBLE PRECISION, ir_count BIGINT,"
        " rated_ah DOUBLE PRECISION, grade TEXT, sha256 TEXT, line_count BIGINT, path_bytes TEXT NOT NULL DEFAULT '',"
        " PRIMARY KEY (bench, file_path, path_bytes, first_line))",
        "CREATE INDEX tests_by_cell ON tests (cell, started)", "CREATE INDEX tests_by_hash ON tests (sha256)",
        "INSERT INTO tests VALUES ('bench-1', '/lab/cell7.csv', '2026/05/01,09:00:00', 'cell7', 2, 5, '3711A',"
        " '2026-05-01 09:00:00', '2026-05-01 12:00:00', 'complete', '終止電圧到達', 2.6, 9.62, 1.25, 4.18, 2.999, "
        "3.001,"
        " 50.125, 52.5, 51.0625, 12, 2.6, '合格', 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', "
        "7201,"
        " '')"})
    ASSERT_TRUE(db_->run(statement).ok) << statement;
  const TestRow kept = takeUpFrom(2);
  TestRow next = completed(runningRow("/lab/cell7.csv", "cell7", "2026-05-09 09:00:00"), 2.5);
  next.settings = {"CR", "4.00", "3.000"};
  ASSERT_EQ(store_->save(next), std::nullopt);
  EXPECT_EQ(store_->cellTests("cell7").tests, (std::vector<TestRow>{kept, next}));
}

// The writer's reports, as the notices would show them.
class Reports {
 public:
  HistoryWriter::Report sink() {
    return [this](const std::string& text) {
      std::lock_guard lock(mutex_);
      texts_.push_back(text);
    };
  }
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

TEST_P(HistoryEngine, ADatabaseGoneInTheMiddleOfATestHoldsNothingUpAndLosesNothing) {
  Reports reports;
  // No retry by the clock in this case: retryNow stands for the next try.
  HistoryWriter writer([this] { return rig_->connect(); }, reports.sink(), std::chrono::hours(1));
  const TestRow ch1 = runningRow("/lab/cell1.csv", "cell1", "2026-05-01 09:00:00");
  TestRow ch2 = runningRow("/lab/cell2.csv", "cell2", "2026-05-01 09:00:05");
  ch2.channel = 3;
  writer.save(ch1, false);
  ASSERT_TRUE(writer.waitIdle(kHangGuard));

  rig_->goAway();
  writer.save(ch2, false);
  writer.save(completed(ch1, 2.5), false);
  // A read while the database is away is answered, without a store.
  bool answered = false;
  bool hadStore = true;
  std::mutex m;
  std::condition_variable cv;
  writer.read([&](HistoryStore* store) {
    std::lock_guard lock(m);
    answered = true;
    hadStore = store != nullptr;
    cv.notify_all();
  });
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, kHangGuard, [&] { return answered; }));
  }
  EXPECT_FALSE(hadStore);
  EXPECT_FALSE(writer.waitIdle(0ms));
  EXPECT_EQ(writer.queued(), 2u);
  writer.retryNow();
  // Replaces ch2's waiting row (or follows it, when a try has it in hand):
  // either way the newer row is the one that stays.
  writer.save(completed(ch2, 2.25), false);
  ASSERT_EQ(reports.texts().size(), 1u) << "the outage is told once";
  EXPECT_NE(reports.texts().front().find("試験は続きます"), std::string::npos) << reports.texts().front();

  rig_->comeBack();
  writer.retryNow();
  ASSERT_TRUE(writer.waitIdle(kHangGuard));
  // A connection of its own: a stopped server left the case's first one dead.
  auto check = rig_->connect();
  HistoryStore kept(*check);
  ASSERT_EQ(kept.prepare(), std::nullopt);
  EXPECT_EQ(kept.find("bench-1", "/lab/cell1.csv", ch1.firstLine), completed(ch1, 2.5));
  EXPECT_EQ(kept.find("bench-1", "/lab/cell2.csv", ch2.firstLine), completed(ch2, 2.25));
  ASSERT_EQ(reports.texts().size(), 2u);
  EXPECT_EQ(reports.texts().back(), "履歴データベースへの書き込みを再開しました。");
}

TEST_P(HistoryEngine, AnEndedTestIsCompletedFromItsSampleFile) {
  using test::dataLine;
  const std::filesystem::path file = folder_ / "cell9_001.csv";
  std::vector<std::string> lines{sampleHeader()};
  lines.push_back(dataLine("2026/05/01", "10:00:00", "0", "12.600", "0.000", "0", "10.000", "OFF"));
  lines.push_back(dataLine("2026/05/01", "10:30:00", "0:30:00", "11.000", "2.000"));
  lines.push_back(dataLine("2026/05/01", "11:00:00", "1:00:00", "9.990", "2.000"));
  writeBytes(file, cp932FileBytes(lines));
  const std::string path = utf8Of(file);

  HistoryWriter writer([this] { return rig_->connect(); }, nullptr, std::chrono::hours(1));
  TestRow row = runningRow(path, "cell9", "2026-05-01 10:00:00");
  writer.save(row, false);
  row.endReason = "終止電圧到達";
  writer.save(row, true);
  ASSERT_TRUE(writer.waitIdle(kHangGuard));
  const std::optional<TestRow> kept = store_->find("bench-1", path, row.firstLine);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->state, TestState::Complete);
  EXPECT_EQ(kept->started, "2026-05-01 10:00:00");
  EXPECT_EQ(kept->ended, "2026-05-01 11:00:00");
  EXPECT_NEAR(kept->capacityAh, 1.5, 1e-9);  // 0→2 A over the first half hour, 2 A over the second
  EXPECT_DOUBLE_EQ(kept->minVolts, 9.99);
  EXPECT_EQ(kept->lineCount, 4);
  EXPECT_EQ(kept->sha256, digestOf(file)->sha256);
  EXPECT_EQ(kept->channel, 2) << "what the file cannot say stays the program's";
  EXPECT_EQ(kept->model, "3711A");
  EXPECT_EQ(kept->settings, (TestSettings{"CC", "2.000", "10.000"})) << "the first data line's";
}

TEST_P(HistoryEngine, AnImportRunTwiceAddsEachFileOnce) {
  using test::testClockRun;
  const std::filesystem::path samples = folder_ / "samples";
  std::filesystem::create_directories(samples / "older");
  for (const char* name : {"cellA.csv", "cellA_001.csv", "older/cellB.csv"}) {
    std::vector<std::string> lines = testClockRun(60 + static_cast<int>(std::string(name).size()), 2);
    lines.insert(lines.begin(), sampleHeader());
    writeBytes(samples / name, cp932FileBytes(lines));
  }
  std::ostringstream err;
  const ImportCounts first = importSampleFiles(*store_, {samples}, "bench-1", err);
  EXPECT_EQ(first.added, 3) << err.str();
  const ImportCounts again = importSampleFiles(*store_, {samples}, "bench-1", err);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.known, 3);
  EXPECT_EQ(again.problem, "");
  const CellTests a = store_->cellTests("cellA");
  ASSERT_EQ(a.tests.size(), 2u);
  EXPECT_EQ(a.tests[0].state, TestState::Complete);
  EXPECT_EQ(a.tests[0].sha256, digestOf(samples / "cellA.csv")->sha256);
  EXPECT_EQ(store_->cellTests("cellB").tests.size(), 1u);
}

// --import of the program folder while CH1's test runs (its journal names it)
// and CH2's has ended: the running one stays running, without figures, a row
// the program keeps is left as it is, and once the test is over the next
// import completes it.
TEST_P(HistoryEngine, AnImportLeavesARunningTestRunning) {
  using test::testClockRun;
  const std::filesystem::path program = folder_ / "program";
  std::filesystem::create_directories(program);
  int seconds = 60;
  for (const char* name : {"cellR.csv", "cellD.csv", "cellK.csv"}) {
    std::vector<std::string> lines = testClockRun(++seconds, 2);
    lines.insert(lines.begin(), sampleHeader());
    writeBytes(program / name, cp932FileBytes(lines));
  }
  const std::string stamp = *firstLineStamp(program / "cellR.csv");
  std::vector<JournalEntry> journal(2);
  journal[0].file = "cellR.csv";
  journal[0].startStamp = stamp;
  journal[1].channel = Channel{2};
  journal[1].file = "cellK.csv";
  journal[1].startStamp = *firstLineStamp(program / "cellK.csv");
  for (JournalEntry& e : journal) {
    e.mode = 1;
    e.setpoint = 2;
    e.endVolt = 10.5;
  }
  ASSERT_TRUE(RunJournal(program).write(journal));
  ASSERT_EQ(RunJournal(program).read().entries, journal);
  // The program's own row of CH3's test.
  TestRow kept = runningRow(utf8Of(std::filesystem::absolute(program / "cellK.csv").lexically_normal()), "cellK",
                            historyStampOf(journal[1].startStamp));
  kept.firstLine = journal[1].startStamp;
  ASSERT_EQ(store_->save(kept), std::nullopt);

  std::ostringstream err;
  const ImportCounts during = importSampleFiles(*store_, {program}, "bench-1", err);
  EXPECT_EQ(during.added, 1) << err.str();
  EXPECT_EQ(during.running, 2);
  EXPECT_EQ(importSummary(during), "取り込み: 追加 1, 更新 0, 既知 0, 読めない 0, 実行中 2");
  const CellTests running = store_->cellTests("cellR");
  ASSERT_EQ(running.tests.size(), 1u);
  EXPECT_EQ(running.tests[0].state, TestState::Running);
  EXPECT_EQ(running.tests[0].ended, "");
  EXPECT_EQ(running.tests[0].sha256, "");
  EXPECT_EQ(running.tests[0].capacityAh, 0);
  EXPECT_EQ(store_->cellTests("cellK").tests, std::vector<TestRow>{kept});
  EXPECT_EQ(store_->cellTests("cellD").tests.at(0).state, TestState::Complete);

  ASSERT_TRUE(RunJournal(program).write({}));
  const ImportCounts after = importSampleFiles(*store_, {program}, "bench-1", err);
  EXPECT_EQ(after.updated, 2) << err.str();
  EXPECT_EQ(store_->cellTests("cellR").tests.at(0).state, TestState::Complete);
  EXPECT_EQ(store_->cellTests("cellK").tests.at(0).channel, kept.channel);
}

// Names made on another system, as a Linux disk shows them: two names that are
// no UTF-8 and differ in one byte, and a CP932 one. Each is a row of its own,
// read from its file, and the CP932 one is found by its cell's name.
TEST_P(HistoryEngine, NamesThatAreNoUtf8StayApartAndCp932NamesAreRead) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16, never bytes of another code";
#else
  using test::testClockRun;
  const std::filesystem::path samples = folder_ / "disk";
  std::filesystem::create_directories(samples);
  const std::string cp932Name = *utf8ToCp932("セル1") + ".csv";
  int seconds = 60;
  for (const std::string& name : {std::string("a\xff.csv"), std::string("a\xfe.csv"), cp932Name}) {
    std::vector<std::string> lines = testClockRun(seconds += 10, 2);
    lines.insert(lines.begin(), sampleHeader());
    writeBytes(samples / std::filesystem::path(name), cp932FileBytes(lines));
  }
  std::ostringstream err;
  const ImportCounts counts = importSampleFiles(*store_, {samples}, "bench-1", err);
  EXPECT_EQ(counts.added, 3) << err.str();
  EXPECT_EQ(counts.unreadable, 0) << err.str();

  const CellTests cell = store_->cellTests("セル1");
  ASSERT_EQ(cell.tests.size(), 1u);
  EXPECT_TRUE(cell.tests[0].filePath.ends_with("/disk/セル1.csv")) << cell.tests[0].filePath;
  EXPECT_EQ(cell.tests[0].state, TestState::Complete);
  EXPECT_EQ(cell.tests[0].sha256, digestOf(samples / cp932Name)->sha256);

  const CellTests odd = store_->cellTests("a\uFFFD");
  ASSERT_EQ(odd.tests.size(), 2u) << "one row for each file";
  EXPECT_NE(odd.tests[0].pathBytes, odd.tests[1].pathBytes);
  std::set<std::string> names;
  for (const TestRow& t : odd.tests) {
    EXPECT_EQ(t.state, TestState::Complete) << t.filePath;
    names.insert(std::filesystem::path(fileText(t)).filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"a\xfe.csv", "a\xff.csv"}));
#endif
}

std::string engineName(const ::testing::TestParamInfo<SqlEngine>& info) {
  return info.param == SqlEngine::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryEngine, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres), engineName);

}  // namespace
}  // namespace kelvora::test
