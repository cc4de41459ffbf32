#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_test.h"
#include "report/cli/cell_past.h"

namespace kelvora::report {

// Every test of a cell as a table, oldest first: start, bench, channel,
// capacity, its share of the rated capacity, energy, mean internal resistance,
// grade, end reason and file; then the capacity trend (history/capacity_trend).
// The columns line up in a terminal: a wide (Japanese) character counts two.
void writeCellHistoryText(std::ostream& out, std::string_view cell, std::string_view database,
                          const std::vector<TestRow>& tests);

// The same as JSON: {"cell", "database", "tests": [...], "damaged": [...], "trend": {...}}.
void writeCellHistoryJson(std::ostream& out, std::string_view cell, std::string_view database,
                          const std::vector<TestRow>& tests, const std::vector<std::string>& damaged);

// The rows a file's block of the text report gets with --with-history:
// "history", the cell and its earlier tests, each with its capacity.
void writeCellPastText(std::ostream& out, const CellPast& past);

// The JSON value of a file's "history" field: {"cell": ..., "earlier": [...]}.
std::string cellPastJson(const CellPast& past);

// The share of the rated capacity in %, "80.0 %"; "-" without a rated capacity.
std::string ratedShareText(const TestRow& test);

}  // namespace kelvora::report
