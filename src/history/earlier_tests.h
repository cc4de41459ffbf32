#pragma once
#include <cstddef>
#include <filesystem>
#include <vector>

#include "history/history_store.h"
#include "history/history_test.h"

namespace kelvora {

// A sample file as the history keys it, as an import names it: its path as a
// row keeps it (absolute and normal) and its cell.
TestRow keyOfSampleFile(const std::filesystem::path& file);

// The latest `count` of a cell's earlier tests (HistoryStore::earlierTests),
// latest first.
std::vector<EarlierTest> latestEarlier(const EarlierTests& earlier, std::size_t count);

}  // namespace kelvora
