// The history on SQLite, in a folder of its own under the system's temporary
// folder, and one line of figures: the import of 1 000 sample files of a few
// hundred lines each (the files written first), and the query of one cell's
// 20 tests in a database of 100 000 tests (the rows written first with saveAll
// in batches; the median of several queries).
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/time_text.h"
#include "files/sample_format.h"
#include "files/text_encoding.h"
#include "history/history_store.h"
#include "history/sample_import.h"
#include "history_sql/qt_sql_connection.h"

namespace {

namespace fs = std::filesystem;
using kelvora::formatNumber;
using kelvora::Pattern;
using kelvora::twoDigits;
using namespace kelvora;

constexpr int kFiles = 1000;
constexpr int kLinesPerFile = 300;
constexpr int kTests = 100'000;
constexpr int kTestsPerCell = 20;
constexpr std::size_t kInsertBatch = 10'000;
constexpr int kQueries = 21;

std::string whole(std::int64_t v) { return formatNumber(v, Pattern::Whole); }

// A test of file `index`: a line every 10 s from 09:00:00 on a day of its own,
// 2 A, the voltage falling from 12.6 V by a step of the file's own.
void writeSampleFile(const fs::path& path, int index) {
  std::ofstream out(path, std::ios::binary);
  out << *kelvora::utf8ToCp932(kelvora::sampleHeader()) << "\r\n";
  const std::string date = "2024/" + twoDigits(1 + index / 28 % 12) + "/" + twoDigits(1 + index % 28);
  for (std::int64_t line = 0; line < kLinesPerFile; ++line) {
    const std::int64_t s = line * 10;
    const double volts = 12.6 - static_cast<double>(line) * (0.005 + index * 1e-6);
    out << date << ',' << twoDigits(9 + s / 3600) << ':' << twoDigits(s / 60 % 60) << ':' << twoDigits(s % 60) << ','
        << (s == 0 ? std::string("0") : kelvora::durationText(s)) << ',' << formatNumber(volts, Pattern::Fixed3)
        << ",10.000,CC,2.000,2.000," << formatNumber(volts / 2, Pattern::Fixed2) << ','
        << formatNumber(volts * 2, Pattern::Fixed1) << ",ON,0\r\n";
  }
}

// Test `i` of 100 000: cell i / 20, its tests a month apart.
TestRow benchRow(int i) {
  TestRow r;
  r.bench = "bench-" + whole(i % 4);
  r.cell = "cell" + whole(i / kTestsPerCell);
  r.filePath = "/lab/" + r.cell + "_" + formatNumber(std::int64_t{i % kTestsPerCell}, Pattern::Digits3) + ".csv";
  const int n = i % kTestsPerCell;
  r.started = whole(2020 + n / 12) + "-" + twoDigits(1 + n % 12) + "-10 09:00:00";
  r.ended = whole(2020 + n / 12) + "-" + twoDigits(1 + n % 12) + "-10 11:00:00";
  r.state = TestState::Complete;
  r.channel = 1 + i % 4;
  r.address = i % 4;
  r.model = "3711A";
  r.endReason = "終止電圧到達";
  r.capacityAh = 2.6 - n * 0.01;
  r.energyWh = r.capacityAh * 3.7;
  r.meanAmps = 1.3;
  r.startVolts = 4.2;
  r.minVolts = 3.0;
  r.endVolts = 3.0;
  r.resistance = ResistanceSummary{50, 51, 50.5, 3};
  r.ratedAh = 2.6;
  r.grade = "合格";
  r.sha256 = std::string(48, 'a') + formatNumber(std::int64_t{i}, Pattern::Whole);
  r.sha256.resize(64, '0');
  r.lineCount = 7200;
  return r;
}

template <typename Work>
double secondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // Qt SQL loads its SQLite driver through it
  const fs::path folder = fs::temp_directory_path() / ("kelvora_history_bench_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "samples");
  bool ok = true;
  std::string problems;

  for (int i = 0; i < kFiles; ++i)
    writeSampleFile(
        folder / "samples" / ("cell" + whole(i) + "_" + formatNumber(std::int64_t{i % 7}, Pattern::Digits3) + ".csv"),
        i);
  double importSeconds = 0;
  {
    DatabaseTarget target;
    target.sqliteFile = folder / "import.sqlite";
    QtSqlConnection db(target);
    HistoryStore store(db);
    if (auto problem = store.prepare()) problems += *problem + "; ";
    std::ostringstream err;
    ImportCounts counts;
    importSeconds = secondsOf([&] { counts = importSampleFiles(store, {folder / "samples"}, "bench-1", err); });
    if (counts.added != kFiles || !counts.problem.empty() || !err.str().empty()) {
      ok = false;
      problems += importSummary(counts) + " " + counts.problem + err.str() + "; ";
    }
  }

  double insertSeconds = 0;
  std::vector<double> queryMs;
  {
    DatabaseTarget target;
    target.sqliteFile = folder / "large.sqlite";
    QtSqlConnection db(target);
    HistoryStore store(db);
    if (auto problem = store.prepare()) problems += *problem + "; ";
    insertSeconds = secondsOf([&] {
      std::vector<TestRow> batch;
      for (int i = 0; i < kTests; ++i) {
        batch.push_back(benchRow(i));
        if (batch.size() == kInsertBatch || i + 1 == kTests) {
          if (auto problem = store.saveAll(batch)) {
            ok = false;
            problems += *problem + "; ";
          }
          batch.clear();
        }
      }
    });
    for (int q = 0; q < kQueries; ++q) {
      const std::string cell = "cell" + whole((q * 997) % (kTests / kTestsPerCell));
      CellTests tests;
      queryMs.push_back(1000 * secondsOf([&] { tests = store.cellTests(cell); }));
      if (tests.tests.size() != kTestsPerCell || !tests.damaged.empty() || !tests.problem.empty()) {
        ok = false;
        problems +=
            cell + ": " + whole(static_cast<std::int64_t>(tests.tests.size())) + " tests " + tests.problem + "; ";
      }
    }
  }
  fs::remove_all(folder);
  std::sort(queryMs.begin(), queryMs.end());
  const double median = queryMs[queryMs.size() / 2];
  std::cout << "history_bench import_" << whole(kFiles) << "_files_s=" << formatNumber(importSeconds, Pattern::Fixed3)
            << " cell_query_" << whole(kTests) << "_tests_ms=" << formatNumber(median, Pattern::Fixed3) << " (insert_"
            << whole(kTests) << "_tests_s=" << formatNumber(insertSeconds, Pattern::Fixed3) << "; SQLite; files of "
            << whole(kLinesPerFile) << " lines; median of " << whole(kQueries) << " queries of " << whole(kTestsPerCell)
            << " tests; target: import under 10 s)" << (ok ? "" : " FAILED: " + problems) << '\n';
  return ok ? 0 : 1;
}
