#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "history/history_config.h"
#include "history/history_store.h"
#include "history/sql_connection.h"
#include "report/cli/cell_past.h"
#include "report/cli/command_line.h"
#include "report/cli/run_report.h"
#include "results/sample_file.h"

namespace kelvora::report {

// The history a run of the report works on: its store over a connection of its own.
struct OpenedHistory {
  HistorySettings settings;
  std::unique_ptr<SqlConnection> connection;
  std::unique_ptr<HistoryStore> store;
  std::string problem;  // not empty when it cannot be used; the store is then absent
};

// Opens the history the options name (--db, else the settings of the program
// folder) and makes its schema ready. Only a command that writes makes a new
// SQLite file: to read, a file that is not there is a problem.
OpenedHistory openHistory(const Options& options, const HistoryAccess& access, bool forWriting);

// --import, --history, --history-plot and --rename-cell: the exit status.
int runHistoryCommand(const Options& options, std::ostream& out, std::ostream& err, const HistoryAccess& access);

// The earlier tests of the cell of a file read with a summary: the complete
// tests of its cell that started before its first line, the file itself (by its
// hash or its path) left out. Nothing, with the problem, when the history
// cannot be read; damaged rows are named on err.
std::optional<CellPast> cellPastOf(HistoryStore& store, const FileReport& report, std::ostream& err,
                                   std::string& problem);

}  // namespace kelvora::report
