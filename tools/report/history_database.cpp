#include "history_database.h"

#include <QSysInfo>

#include "history_plot.h"
#include "history_sql/qt_sql_connection.h"

namespace kelvora::report {

HistoryAccess qtHistoryAccess(const std::filesystem::path& programFolder) {
  HistoryAccess access;
  access.connect = [](const DatabaseTarget& target) -> std::unique_ptr<SqlConnection> {
    return std::make_unique<QtSqlConnection>(target);
  };
  access.programFolder = programFolder;
  access.hostName = QSysInfo::machineHostName().toStdString();
  access.plot = writeHistoryPlot;
  return access;
}

}  // namespace kelvora::report
