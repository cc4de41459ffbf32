#pragma once
#include <QString>
#include <optional>
#include <string>

#include "history/history_config.h"
#include "history/sql_connection.h"

namespace kelvora {

// SqlConnection through Qt SQL: QSQLITE for a file, QPSQL for a server. Each
// object is a connection of its own under a name of its own, made, used and
// closed on one thread. The PostgreSQL password is never given here: libpq
// takes it from the user's password file (~/.pgpass; %APPDATA%\postgresql\pgpass.conf
// on Windows; PGPASSFILE names another).
class QtSqlConnection : public SqlConnection {
 public:
  // Why no connection of the engine can ever open here (Qt's driver for it is
  // not installed), or nothing.
  static std::optional<std::string> driverProblem(SqlEngine engine);

  explicit QtSqlConnection(DatabaseTarget target);
  ~QtSqlConnection() override;
  QtSqlConnection(const QtSqlConnection&) = delete;
  QtSqlConnection& operator=(const QtSqlConnection&) = delete;

  SqlEngine engine() const override { return target_.engine; }
  std::optional<std::string> open() override;
  bool isOpen() const override { return open_; }
  void close() override;
  SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override;

 private:
  DatabaseTarget target_;
  QString name_;
  bool open_ = false;
};

}  // namespace kelvora
