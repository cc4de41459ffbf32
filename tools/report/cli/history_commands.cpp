#include "report/cli/history_commands.h"

#include <filesystem>
#include <system_error>

#include "core/numbers.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/sample_resume.h"
#include "history/earlier_tests.h"
#include "history/sample_import.h"
#include "history/sample_row.h"
#include "report/cli/history_report.h"

namespace kelvora::report {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "kelvora-report: ";

// Names the damaged rows of a cell on err; the others are shown.
void nameDamaged(const std::vector<std::string>& damaged, std::ostream& err) {
  for (const std::string& row : damaged) err << kPrefix << "履歴の読めない行: " << row << '\n';
}

int fail(std::ostream& err, const std::string& problem) {
  err << kPrefix << problem << '\n';
  return kExitFailed;
}

int showHistory(const Options& options, HistoryStore& store, const std::string& database, std::ostream& out,
                std::ostream& err) {
  const CellTests tests = store.cellTests(options.historyCell);
  if (!tests.problem.empty()) return fail(err, tests.problem);
  nameDamaged(tests.damaged, err);
  if (options.json) {
    writeCellHistoryJson(out, options.historyCell, database, tests.tests, tests.damaged);
  } else {
    writeCellHistoryText(out, options.historyCell, database, tests.tests);
  }
  return kExitOk;
}

int plotHistory(const Options& options, HistoryStore& store, const HistoryAccess& access, std::ostream& err) {
  const std::string& path = options.historyPlotPath;
  CellTests tests = store.cellTests(options.historyPlotCell);
  if (!tests.problem.empty()) return fail(err, tests.problem);
  // The rows --history names already.
  if (options.historyCell != options.historyPlotCell) nameDamaged(tests.damaged, err);
  std::vector<TestRow> complete;
  for (TestRow& t : tests.tests)
    if (t.state == TestState::Complete) complete.push_back(std::move(t));
  if (complete.empty()) {
    err << path << ": not written, the history holds no complete test of " << options.historyPlotCell << '\n';
    return kExitFailed;
  }
  std::string why = "cannot be drawn here";
  if (!access.plot || !access.plot(options.historyPlotCell, complete, path, options.historyPlotFormat, why)) {
    err << path << ": " << why << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

int importFolders(const Options& options, OpenedHistory& opened, const HistoryAccess& access, std::ostream& out,
                  std::ostream& err) {
  const std::string bench = !options.bench.empty()           ? options.bench
                            : !opened.settings.bench.empty() ? opened.settings.bench
                                                             : access.hostName;
  if (bench.empty()) return fail(err, "the PC has no name to record the files under: give --bench NAME");
  std::vector<fs::path> folders;
  for (const std::string& folder : options.importFolders) folders.push_back(pathFromUtf8(folder));
  const ImportCounts counts = importSampleFiles(*opened.store, folders, bench, err);
  out << importSummary(counts) << '\n';
  if (!counts.problem.empty()) return fail(err, counts.problem);
  return counts.unsearched > 0 ? kExitFailed : kExitOk;
}

int renameCell(const Options& options, HistoryStore& store, std::ostream& out, std::ostream& err) {
  const std::optional<std::int64_t> renamed = store.renameCell(options.renameFrom, options.renameTo);
  if (!renamed) return fail(err, "履歴データベースのセル名を変えられません。");
  out << "セル名の変更: " << options.renameFrom << " → " << options.renameTo << ", "
      << formatNumber(*renamed, Pattern::Whole) << " 件\n";
  return kExitOk;
}

}  // namespace

OpenedHistory openHistory(const Options& options, const HistoryAccess& access, bool forWriting) {
  OpenedHistory opened;
  const HistorySettingsReading reading =
      options.db.empty() ? readHistorySettings(access.programFolder) : databaseArgument(options.db);
  if (!reading.settings) {
    opened.problem = reading.problem;
    return opened;
  }
  opened.settings = *reading.settings;
  const DatabaseTarget& target = opened.settings.target;
  const std::string shown = targetText(target);
  std::error_code ec;
  if (!forWriting && target.engine == SqlEngine::Sqlite && !fs::exists(target.sqliteFile, ec)) {
    opened.problem = "履歴データベースがありません: " + utf8FromPath(target.sqliteFile);
    return opened;
  }
  if (access.connect) opened.connection = access.connect(target);
  if (!opened.connection) {
    opened.problem = "履歴データベースに接続できません（" + shown + "）";
    return opened;
  }
  if (auto problem = opened.connection->open()) {
    opened.problem = "履歴データベースに接続できません（" + shown + "）: " + *problem;
    return opened;
  }
  auto store = std::make_unique<HistoryStore>(*opened.connection);
  if (auto problem = store->prepare()) {
    opened.problem = *problem + "（" + shown + "）";
    return opened;
  }
  opened.store = std::move(store);
  return opened;
}

int runHistoryCommand(const Options& options, std::ostream& out, std::ostream& err, const HistoryAccess& access) {
  const Command command = options.command();
  OpenedHistory opened = openHistory(options, access, command != Command::History);
  if (!opened.store) return fail(err, opened.problem);
  int status = kExitOk;
  switch (command) {
    case Command::Import: status = importFolders(options, opened, access, out, err); break;
    case Command::RenameCell: status = renameCell(options, *opened.store, out, err); break;
    case Command::History:
      if (!options.historyCell.empty())
        status = showHistory(options, *opened.store, targetText(opened.settings.target), out, err);
      if (status == kExitOk && !options.historyPlotCell.empty())
        status = plotHistory(options, *opened.store, access, err);
      break;
    case Command::Files: break;
  }
  if (!out.flush()) {
    err << kPrefix << "the report could not be written\n";
    status = kExitFailed;
  }
  return status;
}

std::optional<CellPast> cellPastOf(HistoryStore& store, const FileReport& report, std::ostream& err,
                                   std::string& problem) {
  if (!report.summary) return std::nullopt;
  CellPast past;
  // The file as the history would key it; its hash leaves out its own row under another path.
  TestRow test = keyOfSampleFile(pathFromUtf8(report.path));
  test.firstLine = report.firstStamp;
  past.cell = test.cell;
  test.started = historyStampOf(report.summary->start);
  if (const std::optional<FileDigest> digest = digestOf(pathFromUtf8(report.path))) test.sha256 = digest->sha256;
  if (const std::optional<std::string> first = firstDataLine(pathFromUtf8(report.path)))
    test.settings = settingsOfLine(*first).value_or(TestSettings{});
  EarlierTests earlier = store.earlierTests(test);
  if (!earlier.problem.empty()) {
    problem = earlier.problem;
    return std::nullopt;
  }
  nameDamaged(earlier.damaged, err);
  past.earlier = std::move(earlier.tests);
  return past;
}

}  // namespace kelvora::report
