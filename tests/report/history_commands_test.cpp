// The history's commands of kelvora-report against SQLite in a scratch folder,
// through the Qt SQL adapter the program uses.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <sstream>

#include "drawing_output.h"
#include "files/text_encoding.h"
#include "history/history_store.h"
#include "history_database.h"
#include "history_sql/qt_sql_connection.h"
#include "report/cli/run_report.h"
#include "results/sample_files.h"
#include "support/case_names.h"
#include "support/file_bytes.h"

namespace kelvora::report::test {
namespace {

using kelvora::test::dataLine;

TestRow completeTest(const std::string& started, const std::string& bench, int channel, const std::string& file,
                     double capacity) {
  TestRow r;
  r.bench = bench;
  r.filePath = file;
  r.cell = "cell7";
  r.channel = channel;
  r.address = channel;
  r.model = "3711A";
  r.started = started;
  r.ended = started.substr(0, 11) + "20:00:00";
  r.state = TestState::Complete;
  r.capacityAh = capacity;
  r.energyWh = capacity * 3.7;
  r.meanAmps = 0.5;
  r.startVolts = 4.2;
  r.minVolts = 3;
  r.endVolts = 3;
  r.ratedAh = 2.6;
  r.sha256 = std::string(64, static_cast<char>('a' + channel));
  r.lineCount = 100;
  return r;
}

// Three tests of cell7 on two benches: the first measured its resistance and
// passed, the second ended at its capacity, the third still runs.
std::vector<TestRow> cell7() {
  TestRow first = completeTest("2024-01-10 09:00:00", "bench-1", 1, "/lab/cell7.csv", 2.5);
  first.resistance = ResistanceSummary{49.5, 51.25, 50.125, 4};
  first.grade = "合格";
  first.endReason = "終止電圧到達";
  TestRow second = completeTest("2024-02-09 09:00:00", "ベンチ2", 3, "/lab/cell7_002.csv", 2.4);
  second.grade = "不合格";
  second.endReason = "容量到達";
  TestRow running;
  running.bench = "bench-1";
  running.filePath = "/lab/cell7_003.csv";
  running.cell = "cell7";
  running.channel = 2;
  running.started = "2024-03-10 09:00:00";
  return {first, second, running};
}

struct Certificates {
  std::vector<DrawnFile> files;
  Drawers drawers() {
    return {[](const std::vector<DrawnFile>&, const std::string&, PlotFormat, std::string&) { return true; },
            [this](const std::vector<DrawnFile>& f, const std::string&, std::string&) {
              files = f;
              return true;
            }};
  }
};

class HistoryCommands : public kelvora::test::SampleFiles {
 protected:
  void SetUp() override {
    SampleFiles::SetUp();
    programFolder_ = kelvora::test::freshTestFolder("report", ".program");
    db_ = path("history.sqlite");
  }

  HistoryAccess access() const {
    HistoryAccess a = qtHistoryAccess(programFolder_);
    a.hostName = "pc-1";
    return a;
  }

  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    int status = -1;
    withApplication([&] {
      status = runReport(parseCommandLine(args), out, err, certificates.drawers(), access());
      return true;
    });
    return status;
  }

  // Runs `work` with a store over the SQLite file, inside an application for Qt SQL.
  template <typename Work>
  void withStore(const std::filesystem::path& file, Work work) {
    withApplication([&] {
      DatabaseTarget target;
      target.sqliteFile = file;
      QtSqlConnection db(target);
      HistoryStore store(db);
      EXPECT_EQ(store.prepare(), std::nullopt);
      work(store, db);
      return true;
    });
  }

  void save(const std::vector<TestRow>& rows) {
    withStore(file("history.sqlite"),
              [&](HistoryStore& store, SqlConnection&) { EXPECT_EQ(store.saveAll(rows), std::nullopt); });
  }

  // A file's path as the history names it: absolute, in the system's own form.
  std::string stored(const std::string& name) const {
    return kelvora::test::utf8Of(std::filesystem::absolute(file(name)).lexically_normal());
  }

  // A test of `hours` hours at 2 A from 10:00 on the given day, a line an hour.
  std::string test(const std::string& name, const std::string& date, int hours) {
    std::filesystem::create_directories(file(name).parent_path());
    std::vector<std::string> lines;
    for (int h = 0; h <= hours; ++h)
      lines.push_back(dataLine(date, std::to_string(10 + h) + ":00:00", h == 0 ? "0" : std::to_string(h) + ":00:00",
                               formatNumber(12.0 - h * 0.5, Pattern::Fixed3), "2.000"));
    return writeSampleFile(name, lines);
  }

  std::filesystem::path programFolder_;
  std::string db_;
  std::ostringstream out;
  std::ostringstream err;
  Certificates certificates;
};

TEST_F(HistoryCommands, ListsEveryTestOfTheCellOldestFirstWithItsTrend) {
  save(cell7());
  EXPECT_EQ(run({"--db", db_, "--history", "cell7"}), kExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  // clang-format off
  EXPECT_EQ(out.str(),
            "セル cell7: 試験 3 件（SQLite " + db_ +
                "）\n"
                "  開始                 ベンチ   CH   容量 [Ah]  定格比  電力量 [Wh]  内部抵抗 [mΩ]  判定    終了理由      ファイル\n"
                "  2024-01-10 09:00:00  bench-1  CH1      2.500  96.2 %        9.250          50.13  合格    終止電圧到達  /lab/cell7.csv\n"
                "  2024-02-09 09:00:00  ベンチ2  CH3      2.400  92.3 %        8.880              -  不合格  容量到達      /lab/cell7_002.csv\n"
                "  2024-03-10 09:00:00  bench-1  CH2          -       -            -              -  -       試験中        /lab/cell7_003.csv\n"
                "傾向: -0.100 Ah / 30 日（最小二乗、2 件、2024-01-10 09:00:00 から 2024-02-09 09:00:00）\n"
                "初回→最終: -4.0 %（2.500 Ah → 2.400 Ah）\n");
  // clang-format on
}

// A lead-acid block among a pack's tests under one cell name: every test names
// its settings, and the trend is the pack's alone.
TEST_F(HistoryCommands, TestsOfAnotherKindNameTheirSettingsAndStayOutOfTheTrend) {
  std::vector<TestRow> rows = cell7();
  rows.pop_back();
  for (TestRow& r : rows) r.settings = {"CC", "0.500", "3.000"};
  TestRow block = completeTest("2024-01-25 09:00:00", "bench-1", 2, "/lab/old/cell7.csv", 70.2);
  block.settings = {"CC", "5.000", "10.500"};
  rows.push_back(block);
  save(rows);
  EXPECT_EQ(run({"--db", db_, "--history", "cell7"}), kExitOk) << err.str();
  // clang-format off
  EXPECT_EQ(out.str(),
            "セル cell7: 試験 3 件（SQLite " + db_ +
                "）\n"
                "  開始                 ベンチ   CH   容量 [Ah]    定格比  電力量 [Wh]  内部抵抗 [mΩ]  判定    終了理由      設定                       ファイル\n"
                "  2024-01-10 09:00:00  bench-1  CH1      2.500    96.2 %        9.250          50.13  合格    終止電圧到達  CC 0.500 A, 終止 3.000 V   /lab/cell7.csv\n"
                "  2024-01-25 09:00:00  bench-1  CH2     70.200  2700.0 %      259.740              -  -       -             CC 5.000 A, 終止 10.500 V  /lab/old/cell7.csv\n"
                "  2024-02-09 09:00:00  ベンチ2  CH3      2.400    92.3 %        8.880              -  不合格  容量到達      CC 0.500 A, 終止 3.000 V   /lab/cell7_002.csv\n"
                "傾向: -0.100 Ah / 30 日（最小二乗、2 件、2024-01-10 09:00:00 から 2024-02-09 09:00:00）\n"
                "初回→最終: -4.0 %（2.500 Ah → 2.400 Ah）\n"
                "設定の違う試験 1 件は含めません（CC 0.500 A, 終止 3.000 V の試験のみ）\n");
  // clang-format on
  ASSERT_EQ(run({"--db", db_, "--json", "--history", "cell7"}), kExitOk) << err.str();
  const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
  EXPECT_EQ(top["tests"].toArray()[1].toObject()["settings"].toObject()["setpoint"].toString(), "5.000");
  EXPECT_EQ(top["trend"].toObject()["tests"].toInt(), 2);
  EXPECT_EQ(top["trend"].toObject()["other_settings_left_out"].toInt(), 1);
}

TEST_F(HistoryCommands, JsonCarriesTheTestsAndTheTrend) {
  save(cell7());
  ASSERT_EQ(run({"--db", db_, "--json", "--history", "cell7"}), kExitOk) << err.str();
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &parse);
  ASSERT_EQ(parse.error, QJsonParseError::NoError) << out.str();
  const QJsonObject top = doc.object();
  EXPECT_EQ(top["cell"].toString(), "cell7");
  const QJsonArray tests = top["tests"].toArray();
  ASSERT_EQ(tests.size(), 3);
  const QJsonObject first = tests[0].toObject();
  EXPECT_EQ(first["started"].toString(), "2024-01-10T09:00:00");
  EXPECT_EQ(first["channel"].toInt(), 1);
  EXPECT_DOUBLE_EQ(first["capacity_ah"].toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(first["resistance_mean_mohm"].toDouble(), 50.125);
  EXPECT_EQ(first["grade"].toString(), "pass");
  EXPECT_EQ(first["end_reason"].toString(), "voltage");
  const QJsonObject second = tests[1].toObject();
  EXPECT_EQ(second["bench"].toString(), "ベンチ2");
  EXPECT_FALSE(second.contains("resistance_mean_mohm"));
  EXPECT_EQ(second["end_reason"].toString(), "capacity");
  EXPECT_NEAR(second["rated_percent"].toDouble(), 2.4 / 2.6 * 100, 1e-9);
  const QJsonObject running = tests[2].toObject();
  EXPECT_EQ(running["state"].toString(), "running");
  EXPECT_TRUE(running["ended"].isNull());
  EXPECT_FALSE(running.contains("capacity_ah"));
  const QJsonObject trend = top["trend"].toObject();
  EXPECT_EQ(trend["tests"].toInt(), 2);
  EXPECT_NEAR(trend["capacity_ah_per_30_days"].toDouble(), -0.1, 1e-12);
  EXPECT_NEAR(trend["first_to_last_percent"].toDouble(), -4, 1e-12);
  EXPECT_EQ(top["damaged"].toArray().size(), 0);
}

// A row another program spoilt is named on stderr; the others are shown.
TEST_F(HistoryCommands, ADamagedRowIsNamedAndTheRestShown) {
  save(cell7());
  withStore(file("history.sqlite"), [](HistoryStore&, SqlConnection& db) {
    EXPECT_TRUE(db.run("INSERT INTO tests (bench, file_path, cell, started, state) VALUES (?, ?, ?, ?, ?)",
                       {std::string("bench-9"), std::string("/x/bad.csv"), std::string("cell7"),
                        std::string("yesterday"), std::string("complete")})
                    .ok);
  });
  EXPECT_EQ(run({"--db", db_, "--history", "cell7"}), kExitOk);
  EXPECT_EQ(err.str(), "kelvora-report: 履歴の読めない行: bench-9 /x/bad.csv: 開始時刻が読めません\n");
  EXPECT_NE(out.str().find("セル cell7: 試験 3 件"), std::string::npos) << out.str();
  EXPECT_EQ(run({"--db", db_, "--json", "--history", "cell7"}), kExitOk);
  EXPECT_NE(out.str().find("\"damaged\": [\"bench-9 /x/bad.csv: 開始時刻が読めません\"]"), std::string::npos)
      << out.str();
}

struct Unreachable {
  const char* name;
  std::vector<std::string> args;  // after --db DB
  std::string db;                 // in the scratch folder
  std::string error;              // the start of stderr
};

class UnreachableHistory : public HistoryCommands, public ::testing::WithParamInterface<Unreachable> {};

// Reading never makes a database: a file that is not there is an error.
TEST_P(UnreachableHistory, FailsWithStatusOneAndSaysWhy) {
  const Unreachable& c = GetParam();
  writeBytes("not-a-database.sqlite", "these bytes are no SQLite file, not even its header\n");
  std::vector<std::string> args{"--db", path(c.db)};
  args.insert(args.end(), c.args.begin(), c.args.end());
  EXPECT_EQ(run(args), kExitFailed);
  EXPECT_EQ(err.str().rfind("kelvora-report: " + c.error, 0), 0u) << err.str();
  EXPECT_FALSE(std::filesystem::exists(file("missing.sqlite")));
}

INSTANTIATE_TEST_SUITE_P(
    Db, UnreachableHistory,
    ::testing::Values(
        Unreachable{
            "history of a missing file", {"--history", "cell7"}, "missing.sqlite", "履歴データベースがありません: "},
        Unreachable{"plot of a missing file",
                    {"--history-plot", "cell7", "x.png"},
                    "missing.sqlite",
                    "履歴データベースがありません: "},
        Unreachable{"not a database", {"--history", "cell7"}, "not-a-database.sqlite", "履歴データベース"},
        Unreachable{"settings file missing",
                    {"--history", "cell7"},
                    "kelvora-history.txt",
                    "kelvora-history.txt が読めません。"}),
    kelvora::test::RowName());

TEST_F(HistoryCommands, ImportsFoldersOnceAndUnderThePcsName) {
  test("lab/cell1.csv", "2024/05/01", 1);
  test("lab/old/cell1_002.csv", "2024/04/01", 2);
  writeBytes("lab/notes.csv", "just some text\r\n");
  EXPECT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "取り込み: 追加 2, 更新 0, 既知 0, 読めない 1\n");
  EXPECT_EQ(err.str(),
            stored("lab/notes.csv") + ": is not a Kelvora sample file (its first line is not the sample header)\n");
  EXPECT_EQ(run({"--db", db_, "--import", path("lab"), path("lab/old")}), kExitOk);
  EXPECT_EQ(out.str(), "取り込み: 追加 0, 更新 0, 既知 2, 読めない 1\n");
  EXPECT_EQ(run({"--db", db_, "--history", "cell1"}), kExitOk);
  EXPECT_NE(out.str().find("  2024-04-01 10:00:00  pc-1    -       4.000"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  2024-05-01 10:00:00  pc-1    -       2.000"), std::string::npos) << out.str();
  // A folder that is not there fails the run, after the others were taken.
  EXPECT_EQ(run({"--db", db_, "--import", path("nowhere"), "--bench", "bench-2"}), kExitFailed);
  EXPECT_EQ(out.str(), "取り込み: 追加 0, 更新 0, 既知 0, 読めない 0\n");
}

// Without --db: the program folder's settings, with their bench for the files.
TEST_F(HistoryCommands, WithoutDbTheProgramFoldersHistoryAndItsBench) {
  test("lab/cell1.csv", "2024/05/01", 1);
  kelvora::test::writeBytes(programFolder_ / "kelvora-history.txt",
                            "# the lab's history\nfile=lab.sqlite\nbench=lab-3\n");
  EXPECT_EQ(run({"--import", path("lab")}), kExitOk) << err.str();
  EXPECT_TRUE(std::filesystem::exists(programFolder_ / "lab.sqlite"));
  EXPECT_EQ(run({"--history", "cell1"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("  2024-05-01 10:00:00  lab-3"), std::string::npos) << out.str();
  // --bench wins over the settings.
  test("lab2/cell2.csv", "2024/05/02", 1);
  EXPECT_EQ(run({"--import", path("lab2"), "--bench=bench-x"}), kExitOk) << err.str();
  EXPECT_EQ(run({"--history=cell2"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("  2024-05-02 10:00:00  bench-x"), std::string::npos) << out.str();
  // And without settings the program folder's kelvora-history.sqlite, made by a write.
  std::filesystem::remove(programFolder_ / "kelvora-history.txt");
  EXPECT_EQ(run({"--history", "cell1"}), kExitFailed);
  EXPECT_EQ(run({"--import", path("lab")}), kExitOk) << err.str();
  EXPECT_TRUE(std::filesystem::exists(programFolder_ / kHistoryDatabaseName));
}

TEST_F(HistoryCommands, RenamesACellAndSaysHowManyTests) {
  save(cell7());
  EXPECT_EQ(run({"--db", db_, "--rename-cell", "cell7", "pack-1/セル7"}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "セル名の変更: cell7 → pack-1/セル7, 3 件\n");
  EXPECT_EQ(run({"--db", db_, "--history", "pack-1/セル7"}), kExitOk);
  EXPECT_NE(out.str().find("試験 3 件"), std::string::npos) << out.str();
  EXPECT_EQ(run({"--db", db_, "--history", "cell7"}), kExitOk);
  EXPECT_EQ(out.str(), "セル cell7: 試験 0 件（SQLite " + db_ + "）\n");
  EXPECT_EQ(run({"--db", db_, "--rename-cell", "cell7", "other"}), kExitOk);
  EXPECT_EQ(out.str(), "セル名の変更: cell7 → other, 0 件\n");
}

// --with-history adds each file's earlier tests of its cell and nothing else:
// the file itself, and a test that started later, are not earlier tests.
TEST_F(HistoryCommands, WithHistoryAddsTheEarlierTestsOfEachFilesCell) {
  const std::string older = test("lab/old/cell1.csv", "2024/04/01", 2);
  const std::string newer = test("lab/cell1_002.csv", "2024/05/01", 1);
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();

  ASSERT_EQ(run({newer, older}), kExitOk);
  const std::string plain = out.str();
  ASSERT_EQ(run({"--db", db_, "--with-history", newer, older}), kExitOk) << err.str();
  const std::string newerRows =
      "  history       cell1: 1 earlier test\n"
      "                2024-04-01 10:00:00  4.000 Ah, pc-1\n";
  const std::string olderRows = "  history       cell1: no earlier test\n";
  const std::size_t gap = plain.find("\n\n");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(out.str(), plain.substr(0, gap + 1) + newerRows + "\n" + plain.substr(gap + 2) + olderRows);

  ASSERT_EQ(run({"--db", db_, "--with-history", "--json", newer}), kExitOk) << err.str();
  const QJsonObject history = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()))
                                  .object()["files"]
                                  .toArray()[0]
                                  .toObject()["history"]
                                  .toObject();
  EXPECT_EQ(history["cell"].toString(), "cell1");
  ASSERT_EQ(history["earlier"].toArray().size(), 1);
  EXPECT_DOUBLE_EQ(history["earlier"].toArray()[0].toObject()["capacity_ah"].toDouble(), 4);
  EXPECT_EQ(history["earlier"].toArray()[0].toObject()["file"].toString().toStdString(), stored("lab/old/cell1.csv"));

  ASSERT_EQ(run({"--db", db_, "--with-history", newer, older, "--pdf", path("cert.pdf")}), kExitOk) << err.str();
  ASSERT_EQ(certificates.files.size(), 2u);
  ASSERT_TRUE(certificates.files[0].past.has_value());
  ASSERT_EQ(certificates.files[0].past->earlier.size(), 1u);
  EXPECT_DOUBLE_EQ(certificates.files[0].past->earlier[0].row.capacityAh, 4);
  ASSERT_TRUE(certificates.files[1].past.has_value());
  EXPECT_TRUE(certificates.files[1].past->earlier.empty());
  ASSERT_EQ(run({newer, older, "--pdf", path("cert.pdf")}), kExitOk);
  EXPECT_FALSE(certificates.files[0].past.has_value());
}

// cellY.csv tested, moved off the bench, and cellY tested again under the same
// name: the import keeps both tests, and the new one's report shows the first
// as its earlier test.
TEST_F(HistoryCommands, AFileNameUsedAgainIsAnotherTestWithTheFirstAsItsPast) {
  test("lab/cellY.csv", "2024/04/01", 2);
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();
  const std::string again = test("lab/cellY.csv", "2024/05/01", 1);
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("追加 1, 更新 0"), std::string::npos) << out.str();
  ASSERT_EQ(run({"--db", db_, "--with-history", again}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("  history       cellY: 1 earlier test\n"
                           "                2024-04-01 10:00:00  4.000 Ah, pc-1\n"),
            std::string::npos)
      << out.str();
}

// A Li-ion pack tested under the name of an earlier lead-acid block (5 A to
// 10.5 V): the block is shown with its own settings, as a test of another kind,
// and the certificate takes no previous capacity from it.
TEST_F(HistoryCommands, WithHistoryShowsATestOfAnotherKindWithItsSettings) {
  std::vector<std::string> block;
  for (int h = 0; h <= 2; ++h) {
    std::string line =
        dataLine("2024/04/01", std::to_string(10 + h) + ":00:00", h == 0 ? "0" : std::to_string(h) + ":00:00",
                 formatNumber(12.6 - h * 0.5, Pattern::Fixed3), "5.000", "0", "10.500");
    line.replace(line.find(",CC,2.000,"), 10, ",CC,5.000,");
    block.push_back(line);
  }
  std::filesystem::create_directories(file("lab/old"));
  writeSampleFile("lab/old/pack1.csv", block);
  const std::string pack = test("lab/pack1_002.csv", "2024/05/01", 1);
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();

  ASSERT_EQ(run({"--db", db_, "--with-history", pack}), kExitOk) << err.str();
  EXPECT_NE(out.str().find(
                "  history       pack1: 1 earlier test\n"
                "                2024-04-01 10:00:00  10.000 Ah, pc-1, other settings: CC 5.000 A, 終止 10.500 V\n"),
            std::string::npos)
      << out.str();

  ASSERT_EQ(run({"--db", db_, "--with-history", "--json", pack}), kExitOk) << err.str();
  const QJsonObject earlier = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()))
                                  .object()["files"]
                                  .toArray()[0]
                                  .toObject()["history"]
                                  .toObject()["earlier"]
                                  .toArray()[0]
                                  .toObject();
  const QJsonObject settings = earlier["other_settings"].toObject();
  EXPECT_EQ(settings["mode"].toString(), "CC");
  EXPECT_EQ(settings["setpoint"].toString(), "5.000");
  EXPECT_EQ(settings["end_voltage_v"].toString(), "10.500");

  ASSERT_EQ(run({"--db", db_, "--with-history", pack, "--pdf", path("cert.pdf")}), kExitOk) << err.str();
  ASSERT_EQ(certificates.files.size(), 1u);
  ASSERT_EQ(certificates.files[0].past->earlier.size(), 1u);
  EXPECT_FALSE(certificates.files[0].past->earlier[0].sameSettings);

  // The pack tested again as before: an earlier test of the same kind, shown as before.
  const std::string again = test("lab/pack1_003.csv", "2024/06/01", 1);
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();
  ASSERT_EQ(run({"--db", db_, "--with-history", again}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("                2024-05-01 10:00:00  2.000 Ah, pc-1\n"), std::string::npos) << out.str();
}

// A CP932 file name, as a disk written on Windows shows it on Linux: its cell is
// found by its name.
TEST_F(HistoryCommands, ACp932NamedFileIsFoundByItsCell) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16, never bytes of another code";
#else
  const std::string name = test("lab/cell.csv", "2024/04/01", 2);
  std::filesystem::rename(name, file("lab") / std::filesystem::path(*utf8ToCp932("セル1") + ".csv"));
  ASSERT_EQ(run({"--db", db_, "--import", path("lab")}), kExitOk) << err.str();
  ASSERT_EQ(run({"--db", db_, "--history", "セル1"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("セル セル1: 試験 1 件"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("/lab/セル1.csv"), std::string::npos) << out.str();
#endif
}

// A history that cannot be reached leaves the files reported as without it, and fails the run.
TEST_F(HistoryCommands, WithHistoryOfAMissingDatabaseStillReportsTheFiles) {
  const std::string newer = test("lab/cell1.csv", "2024/05/01", 1);
  ASSERT_EQ(run({newer}), kExitOk);
  const std::string plain = out.str();
  EXPECT_EQ(run({"--db", path("missing.sqlite"), "--with-history", newer}), kExitFailed);
  EXPECT_EQ(out.str(), plain);
  EXPECT_EQ(err.str(), "kelvora-report: 履歴データベースがありません: " + path("missing.sqlite") + "\n");
}

TEST_F(HistoryCommands, HistoryPlotIsWrittenOnlyWithACompleteTest) {
  save(cell7());
  EXPECT_EQ(run({"--db", db_, "--history-plot", "cell7", path("cell7.png")}), kExitOk) << err.str();
  EXPECT_TRUE(std::filesystem::exists(file("cell7.png")));
  EXPECT_EQ(run({"--db", db_, "--history-plot", "nothing", path("nothing.png")}), kExitFailed);
  EXPECT_EQ(err.str(), path("nothing.png") + ": not written, the history holds no complete test of nothing\n");
  EXPECT_FALSE(std::filesystem::exists(file("nothing.png")));
}

}  // namespace
}  // namespace kelvora::report::test
