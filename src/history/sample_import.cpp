#include "history/sample_import.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/run_journal.h"
#include "files/test_files.h"
#include "history/cell_name.h"
#include "history/sample_row.h"
#include "history/stored_path.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

std::string whole(std::int64_t n) { return formatNumber(n, Pattern::Whole); }

// The tests that the run journals of the files' folders name as running, each
// journal read once: by the file's name and its first line, as the journal keeps them.
class RunningTests {
 public:
  bool has(const fs::path& file, const std::string& firstLine) {
    auto [it, fresh] = byFolder_.try_emplace(file.parent_path());
    if (fresh) {
      for (const JournalEntry& e : RunJournal(it->first).read().entries)
        if (e.phase == JournalEntry::Phase::Running) it->second.insert(e.file + '\n' + e.startStamp);
    }
    return it->second.contains(utf8FromPath(file.filename()) + '\n' + firstLine);
  }

 private:
  std::map<fs::path, std::set<std::string>> byFolder_;
};

// A running test's row as the program makes it at the start: what names it, no figures.
TestRow runningRow(const TestRow& read) {
  TestRow row;
  row.bench = read.bench;
  row.filePath = read.filePath;
  row.firstLine = read.firstLine;
  row.pathBytes = read.pathBytes;
  row.cell = read.cell;
  row.started = read.started;
  return row;
}

}  // namespace

std::vector<fs::path> sampleFilesUnder(const std::vector<fs::path>& folders, std::ostream& err,
                                       std::int64_t& unsearched) {
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    const fs::path top = fs::absolute(folder, ec).lexically_normal();
    if (ec || !fs::is_directory(top, ec)) {
      err << utf8FromPath(folder) << ": no such folder\n";
      ++unsearched;
      continue;
    }
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code typeError;
      if (it->is_regular_file(typeError) && namesSampleFile(utf8FromPath(it->path().filename())))
        files.push_back(it->path());
    }
    if (ec) {
      err << utf8FromPath(folder) << ": cannot be searched: " << ec.message() << '\n';
      ++unsearched;
    }
  }
  // Folders named twice, or one inside another, give a file once.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

ImportCounts importSampleFiles(HistoryStore& store, const std::vector<fs::path>& folders, const std::string& bench,
                               std::ostream& err, std::size_t batchSize) {
  ImportCounts counts;
  const std::vector<fs::path> files = sampleFilesUnder(folders, err, counts.unsearched);
  std::optional<std::set<std::string>> known = store.knownHashes();
  if (!known) {
    counts.problem = "履歴データベースが読めません（取り込み済みのファイルの一覧）。";
    return counts;
  }
  RunningTests running;
  std::vector<TestRow> batch;
  std::int64_t batchAdded = 0;
  std::int64_t batchUpdated = 0;
  const auto flush = [&] {
    if (batch.empty()) return true;
    if (auto problem = store.saveAll(batch)) {
      counts.problem = *problem;
      return false;
    }
    counts.added += batchAdded;
    counts.updated += batchUpdated;
    batch.clear();
    batchAdded = batchUpdated = 0;
    return true;
  };
  for (const fs::path& file : files) {
    const StoredPath stored = storedPathOf(file);
    const std::string& path = stored.text;
    const std::optional<FileDigest> digest = digestOf(file);
    if (!digest) {
      err << path << ": cannot be read\n";
      ++counts.unreadable;
      continue;
    }
    if (known->contains(digest->sha256)) {
      ++counts.known;
      continue;
    }
    TestRow row;
    row.bench = bench;
    row.filePath = path;
    row.pathBytes = stored.bytes;
    row.cell = cellNameOf(path);
    if (!completeFromFile(row, *digest, err)) {
      ++counts.unreadable;
      continue;
    }
    const std::optional<TestRow> existing = store.find(bench, path, row.firstLine, row.pathBytes);
    if (running.has(file, row.firstLine)) {
      ++counts.running;
      if (!existing) batch.push_back(runningRow(row));
      if (batch.size() >= batchSize && !flush()) return counts;
      continue;
    }
    if (existing) {
      // What the program knew of the test, or a cell renamed since, stays.
      row.cell = existing->cell;
      row.channel = existing->channel;
      row.address = existing->address;
      row.model = existing->model;
    }
    known->insert(row.sha256);
    batch.push_back(std::move(row));
    ++(existing ? batchUpdated : batchAdded);
    if (batch.size() >= batchSize && !flush()) return counts;
  }
  flush();
  return counts;
}

std::string importSummary(const ImportCounts& c) {
  return "取り込み: 追加 " + whole(c.added) + ", 更新 " + whole(c.updated) + ", 既知 " + whole(c.known) +
         ", 読めない " + whole(c.unreadable) + (c.running > 0 ? ", 実行中 " + whole(c.running) : "");
}

}  // namespace kelvora
