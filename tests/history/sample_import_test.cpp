// Sample files taken into the history from folders, on SQLite in a scratch folder.
#include "history/sample_import.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "files/run_results.h"
#include "history/history_store.h"
#include "history_sql/qt_sql_connection.h"
#include "results/sample_files.h"
#include "support/case_names.h"
#include "support/file_bytes.h"

namespace kelvora {
namespace {

using test::dataLine;

constexpr const char* kBench = "bench-1";

class SampleImport : public test::SampleFiles {
 protected:
  void SetUp() override {
    SampleFiles::SetUp();
    DatabaseTarget target;
    target.sqliteFile = kelvora::test::freshTestFolder("history", "-db") / kHistoryDatabaseName;
    db_ = std::make_unique<QtSqlConnection>(target);
    store_ = std::make_unique<HistoryStore>(*db_);
    ASSERT_EQ(store_->prepare(), std::nullopt);
  }

  ImportCounts import(const std::vector<std::string>& folders) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& f : folders) paths.push_back(file(f));
    err.str("");
    return importSampleFiles(*store_, paths, kBench, err);
  }

  // A file's path as the import names it: absolute and in the system's own
  // form, on Windows with its drive and backslashes whatever form the test
  // folder's path came in.
  std::string imported(const std::string& name) const {
    return kelvora::test::utf8Of(std::filesystem::absolute(file(name)).lexically_normal());
  }

  // A test of `hours` hours at 2 A from 10:00 on the given day, a line an hour;
  // its path as the import names it.
  std::string test(const std::string& name, const std::string& date, int hours) {
    std::vector<std::string> lines;
    for (int h = 0; h <= hours; ++h)
      lines.push_back(dataLine(date, std::to_string(10 + h) + ":00:00", h == 0 ? "0" : std::to_string(h) + ":00:00",
                               formatNumber(12.0 - h * 0.5, Pattern::Fixed3), "2.000"));
    writeSampleFile(name, lines);
    return imported(name);
  }

  static void expectCounts(const ImportCounts& c, std::int64_t added, std::int64_t updated, std::int64_t known,
                           std::int64_t unreadable) {
    EXPECT_EQ(c.problem, "");
    EXPECT_EQ(importSummary(c), importSummary({added, updated, known, unreadable, 0, ""}));
  }

  std::unique_ptr<QtSqlConnection> db_;
  std::unique_ptr<HistoryStore> store_;
  std::ostringstream err;
};

TEST_F(SampleImport, TakesEverySampleFileOnceAndNamesTheForeignOnes) {
  std::filesystem::create_directories(file("lab/old"));
  const std::string a = test("lab/cell1.csv", "2024/05/01", 1);
  const std::string b = test("lab/old/cell1_002.CSV", "2024/04/01", 2);
  writeResistanceFile("lab/cell1", {test::pulseLine("10:10:05", "0:10:00", "48.00")});
  writeBytes("lab/notes.csv", "just some text\r\n");
  const std::string foreign = imported("lab/notes.csv");
  writeBytes("lab/readme.txt", "not a csv\r\n");

  expectCounts(import({"lab"}), 2, 0, 0, 1);
  EXPECT_EQ(err.str(), foreign + ": is not a Kelvora sample file (its first line is not the sample header)\n");
  const CellTests cell = store_->cellTests("cell1");
  ASSERT_EQ(cell.tests.size(), 2u);
  EXPECT_EQ(cell.tests[0].filePath, b);  // oldest first
  EXPECT_EQ(cell.tests[0].started, "2024-04-01 10:00:00");
  EXPECT_DOUBLE_EQ(cell.tests[0].capacityAh, 4);
  // The voltages are the readings', not the end voltage set (10 V).
  EXPECT_DOUBLE_EQ(cell.tests[0].startVolts, 12);
  EXPECT_DOUBLE_EQ(cell.tests[0].endVolts, 11);
  EXPECT_EQ(cell.tests[0].state, TestState::Complete);
  EXPECT_EQ(cell.tests[0].bench, kBench);
  EXPECT_EQ(cell.tests[0].channel, 0);
  EXPECT_EQ(cell.tests[0].address, -1);
  EXPECT_EQ(cell.tests[0].model, "");
  EXPECT_EQ(cell.tests[1].filePath, a);
  // The IR file's pulse is a figure of its sample file's test, not a test of its own.
  ASSERT_TRUE(cell.tests[1].resistance.has_value());
  EXPECT_DOUBLE_EQ(cell.tests[1].resistance->mean, 48);
  EXPECT_TRUE(store_->cellTests("cell1_IR").tests.empty());
  EXPECT_TRUE(store_->cellTests("notes").tests.empty());

  expectCounts(import({"lab"}), 0, 0, 2, 1);
  EXPECT_EQ(store_->cellTests("cell1").tests.size(), 2u);
}

TEST_F(SampleImport, ACopyInAnotherFolderIsKnownByItsHash) {
  std::filesystem::create_directories(file("lab"));
  std::filesystem::create_directories(file("backup/2024"));
  test("lab/cell1.csv", "2024/05/01", 1);
  expectCounts(import({"lab"}), 1, 0, 0, 0);
  std::filesystem::copy_file(file("lab/cell1.csv"), file("backup/2024/cell1.csv"));
  test("backup/2024/cell2.csv", "2024/05/02", 1);
  expectCounts(import({"backup"}), 1, 0, 1, 0);
  // The same file twice in one import, and a folder given twice, are one test.
  std::filesystem::copy_file(file("backup/2024/cell2.csv"), file("backup/cell2.csv"));
  expectCounts(import({"backup", "backup/2024", "lab"}), 0, 0, 4, 0);
  EXPECT_EQ(store_->cellTests("cell1").tests.size(), 1u);
  EXPECT_EQ(store_->cellTests("cell2").tests.size(), 1u);
  // Two copies of a new file in one import: the first is added, the second known.
  test("lab/cell3.csv", "2024/05/03", 1);
  std::filesystem::copy_file(file("lab/cell3.csv"), file("backup/cell3.csv"));
  expectCounts(import({"backup", "lab"}), 1, 0, 5, 0);
  EXPECT_EQ(store_->cellTests("cell3").tests.size(), 1u);
}

TEST_F(SampleImport, AFileThatGrewUpdatesItsRowAndKeepsWhatTheProgramKnew) {
  std::filesystem::create_directories(file("lab"));
  const std::string path = test("lab/cell1.csv", "2024/05/01", 1);
  // The program recorded the test as it started, and the cell was renamed since.
  TestRow running;
  running.bench = kBench;
  running.filePath = path;
  running.cell = "pack-A1";
  running.channel = 3;
  running.address = 7;
  running.model = "3711A";
  running.started = "2024-05-01 10:00:00";
  running.firstLine = "2024/05/01,10:00:00";
  ASSERT_EQ(store_->save(running), std::nullopt);

  expectCounts(import({"lab"}), 0, 1, 0, 0);
  std::optional<TestRow> row = store_->find(kBench, path, "2024/05/01,10:00:00");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->state, TestState::Complete);
  EXPECT_DOUBLE_EQ(row->capacityAh, 2);
  EXPECT_EQ(row->lineCount, 3);
  EXPECT_EQ(row->cell, "pack-A1");
  EXPECT_EQ(row->channel, 3);
  EXPECT_EQ(row->address, 7);
  EXPECT_EQ(row->model, "3711A");
  const std::string firstHash = row->sha256;

  test("lab/cell1.csv", "2024/05/01", 3);
  expectCounts(import({"lab"}), 0, 1, 0, 0);
  row = store_->find(kBench, path, "2024/05/01,10:00:00");
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->capacityAh, 6);
  EXPECT_EQ(row->lineCount, 5);
  EXPECT_EQ(row->ended, "2024-05-01 13:00:00");
  EXPECT_NE(row->sha256, firstHash);
  EXPECT_EQ(store_->cellTests("pack-A1").tests.size(), 1u);
  EXPECT_TRUE(store_->cellTests("cell1").tests.empty());
}

// The same file on another bench is that bench's test: the hash still makes it known.
// cellY.csv moved away, its _IR.csv left, cellY tested again: the old file's
// pulse from before the new test is not the new test's, and with the pulses
// other than the results line's the history gives no grade, as the report.
TEST_F(SampleImport, ATestsRowTakesOnlyItsOwnPulsesAndNoGradeFromOthers) {
  for (const char* folder : {"lab", "edited"}) std::filesystem::create_directories(file(folder));
  const std::string path = test("lab/cellY.csv", "2024/05/01", 2);
  writeResistanceFile(
      "lab/cellY", {test::pulseLine("09:10:05", "0:10:00", "20.00"), test::pulseLine("10:10:05", "0:10:00", "48.00")});
  TestResult noted = test::testResult("cellY");
  noted.ratedAh = 4.0;
  noted.passPercent = 80;
  noted.resistanceLimitMilliohm = 40;
  noted.resistance.add(48.0);
  RunResults(file("lab")).add(noted, TimeRecord{});
  expectCounts(import({"lab"}), 1, 0, 0, 0);
  std::optional<TestRow> row = store_->find(kBench, path, "2024/05/01,10:00:00");
  ASSERT_TRUE(row);
  ASSERT_TRUE(row->resistance);
  EXPECT_EQ(row->resistance->count, 1);
  EXPECT_DOUBLE_EQ(row->resistance->mean, 48.0);
  EXPECT_EQ(row->grade, "不合格");

  // Elsewhere, the same test with a pulse added by hand: no grade.
  const std::string edited = test("edited/cellY.csv", "2024/05/01", 3);
  writeResistanceFile("edited/cellY", {test::pulseLine("10:10:05", "0:10:00", "48.00"),
                                       test::pulseLine("10:20:05", "0:20:00", "20.00")});
  RunResults(file("edited")).add(noted, TimeRecord{});
  expectCounts(import({"edited"}), 1, 0, 0, 0);
  row = store_->find(kBench, edited, "2024/05/01,10:00:00");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->grade, "");
}

class ImportCriteria : public SampleImport, public ::testing::WithParamInterface<test::CriteriaCase> {};

// A row's grade follows each criterion of its results line, from the 2 Ah (23 Wh)
// and the one 48 mΩ pulse of its files.
TEST_P(ImportCriteria, EachCriterionAloneDecidesTheRowsGrade) {
  const test::CriteriaCase& c = GetParam();
  std::filesystem::create_directories(file("lab"));
  const std::string path = test("lab/cell1.csv", "2024/05/01", 1);
  writeResistanceFile("lab/cell1", {test::pulseLine("10:10:05", "0:10:00", "48.00")});
  RunResults(file("lab")).add(test::gradedResult("cell1", c), TimeRecord{});
  expectCounts(import({"lab"}), 1, 0, 0, 0);
  const std::optional<TestRow> row = store_->find(kBench, path, "2024/05/01,10:00:00");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->grade, gradeText(c.grade));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportCriteria, ::testing::ValuesIn(test::kCriteriaCases), kelvora::test::RowName{});

TEST_F(SampleImport, AFileOfAnotherBenchWithTheSameHashIsKnown) {
  std::filesystem::create_directories(file("lab"));
  test("lab/cell1.csv", "2024/05/01", 1);
  std::vector<std::filesystem::path> lab{file("lab")};
  EXPECT_EQ(importSampleFiles(*store_, lab, "bench-2", err).added, 1);
  expectCounts(import({"lab"}), 0, 0, 1, 0);
}

TEST_F(SampleImport, AMissingFolderIsNamedAndTheOthersAreStillTaken) {
  std::filesystem::create_directories(file("lab"));
  test("lab/cell1.csv", "2024/05/01", 1);
  const ImportCounts counts = import({"nowhere", "lab"});
  EXPECT_EQ(counts.unsearched, 1);
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(err.str(), path("nowhere") + ": no such folder\n");
}

TEST_F(SampleImport, AHistoryThatCannotBeReadIsAProblemAndNothingIsCounted) {
  std::filesystem::create_directories(file("lab"));
  test("lab/cell1.csv", "2024/05/01", 1);
  db_->close();
  const ImportCounts counts = import({"lab"});
  EXPECT_NE(counts.problem, "");
  EXPECT_EQ(counts.added + counts.known + counts.unreadable, 0);
}

// Many files go in a few transactions; a batch smaller than the files shows
// that each batch is written and counted.
TEST_F(SampleImport, WritesInBatches) {
  std::filesystem::create_directories(file("lab"));
  for (int i = 0; i < 7; ++i) test("lab/cell" + std::to_string(i) + ".csv", "2024/05/01", 1 + i);
  std::vector<std::filesystem::path> lab{file("lab")};
  const ImportCounts counts = importSampleFiles(*store_, lab, kBench, err, 3);
  EXPECT_EQ(counts.added, 7);
  EXPECT_DOUBLE_EQ(store_->cellTests("cell6").tests.at(0).capacityAh, 14);
}

}  // namespace
}  // namespace kelvora
