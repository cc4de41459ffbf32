#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "files/run_results.h"
#include "history/history_test.h"

namespace kelvora {

// An ended test's result as the program handed it to the history: nothing for
// a test that left no results line (one without 試験条件).
using HandedResult = std::optional<TestResult>;

// The SHA-256 and the line count of a file, read in one pass.
struct FileDigest {
  std::string sha256;
  std::int64_t lines = 0;
};
std::optional<FileDigest> digestOf(const std::filesystem::path& file);

// Fills a test's row from its sample file as it stands: the figures the report
// reads from it (capacity, energy, mean current, voltages), its end, internal
// resistance and grade from the files beside it, its hash and line count, and
// its last line's time as the end, the settings of its first data line where
// the row has none. `row` keeps what the file cannot say (bench,
// channel, address, model, the program's end reason). `digest` is the file's,
// read already. False, with the reason on err, when it has no usable line.
// `handed`: the test's results line as the program handed it, taken in place
// of the results file's.
bool completeFromFile(TestRow& row, const FileDigest& digest, std::ostream& err,
                      const std::optional<HandedResult>& handed = std::nullopt);

}  // namespace kelvora
