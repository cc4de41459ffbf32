#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "history/history_store.h"

namespace kelvora {

// What an import did with the sample files it found.
struct ImportCounts {
  std::int64_t added = 0;       // files the history did not know
  std::int64_t updated = 0;     // files whose row (same bench and path) held another hash
  std::int64_t known = 0;       // files whose hash the history holds, wherever that file lies
  std::int64_t unreadable = 0;  // not a sample file, or one without a usable line (named on err)
  std::int64_t unsearched = 0;  // folders that could not be searched (named on err)
  std::string problem;          // not empty when the history could not be read or written
  std::int64_t running = 0;     // tests still running, as their program folder's run journal says
};

// The sample files under `folders` (every "*.csv" in any letter case, in
// subfolders too, but the internal-resistance files "*_IR.csv"), in the order of
// their paths.
std::vector<std::filesystem::path> sampleFilesUnder(const std::vector<std::filesystem::path>& folders,
                                                    std::ostream& err, std::int64_t& unsearched);

// Adds the sample files under `folders` to the history as complete tests of
// `bench`: the cell from the file's name, its absolute path, its figures from
// the file (completeFromFile), channel, address and model unknown. A file whose
// SHA-256 the history knows is left alone, so an import can run again and again
// and a copy of a file in another folder adds nothing. A file at the path of a
// row of the bench with another hash (the row of a test that was running, a
// file that grew since) updates that row; its cell, channel, address and model
// stay as the row had them. A test that the run journal of its file's folder
// (kelvora-journal.txt) names as running is not complete: a row of it stays as
// the program keeps it, and without one it is added as running, with no
// figures. The rows are written in transactions of `batchSize`: what was
// written before a failure stays.
ImportCounts importSampleFiles(HistoryStore& store, const std::vector<std::filesystem::path>& folders,
                               const std::string& bench, std::ostream& err, std::size_t batchSize = 200);

// "取り込み: 追加 N, 更新 N, 既知 N, 読めない N", then ", 実行中 N" when tests were running.
std::string importSummary(const ImportCounts& counts);

}  // namespace kelvora
