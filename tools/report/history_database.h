#pragma once
#include <filesystem>

#include "report/cli/run_report.h"

namespace kelvora::report {

// The history as the report program reaches it: connections through Qt SQL
// (QtSqlConnection), the settings of programFolder when no --db is given, the
// PC's name as the bench of imported files, and the history plot. Used inside
// withApplication: Qt SQL loads its drivers through the application.
HistoryAccess qtHistoryAccess(const std::filesystem::path& programFolder);

}  // namespace kelvora::report
