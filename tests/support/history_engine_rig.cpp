#include "support/history_engine_rig.h"

#include <QSqlDatabase>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "history_sql/qt_sql_connection.h"
#include "support/scratch_folder.h"
#ifndef _WIN32
#include "support/postgres_server.h"
#endif

namespace kelvora::test {

std::unique_ptr<SqlConnection> EngineRig::connect() const { return std::make_unique<QtSqlConnection>(target()); }

namespace {

class SqliteRig : public EngineRig {
 public:
  explicit SqliteRig(const std::filesystem::path& scratch) : file_(scratch / "kelvora-history.sqlite") {}
  DatabaseTarget target() const override {
    DatabaseTarget t;
    t.sqliteFile = file_;
    return t;
  }
  // Another connection's exclusive transaction: every other writer waits out
  // its busy time and is refused, as with a file another program holds.
  void goAway() override {
    locker_ = connect();
    if (locker_->open() || !locker_->run("BEGIN EXCLUSIVE").ok) throw std::runtime_error("cannot lock the file");
  }
  void comeBack() override {
    locker_->run("ROLLBACK");
    locker_.reset();
  }
  std::string settingsText() const override { return {}; }

 private:
  std::filesystem::path file_;
  std::unique_ptr<SqlConnection> locker_;
};

#ifndef _WIN32
PostgresServer& sharedServer() {
  static PostgresServer server(freshTestFolder("postgres-server"));
  static const bool pgpass = [] {
    setenv("PGPASSFILE", server.pgpassPath().c_str(), 1);
    return true;
  }();
  (void)pgpass;
  return server;
}

class PostgresRig : public EngineRig {
 public:
  explicit PostgresRig(const std::filesystem::path& scratch) : server_(sharedServer()) {
    if (!server_.isRunning()) server_.start();
    static int next = 0;
    database_ = "history_" + scratch.filename().string() + "_" + std::to_string(next++);
    for (char& c : database_)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) c = '_';
    server_.createDatabase(database_);
  }
  ~PostgresRig() override {
    if (!server_.isRunning()) server_.start();
  }
  DatabaseTarget target() const override {
    DatabaseTarget t;
    t.engine = SqlEngine::Postgres;
    t.host = server_.host();
    t.port = server_.port();
    t.database = database_;
    t.user = server_.user();
    return t;
  }
  void goAway() override { server_.stop(); }
  std::string settingsText() const override {
    return "engine=postgresql\nhost=" + server_.host() + "\nport=" + std::to_string(server_.port()) +
           "\ndatabase=" + database_ + "\nuser=" + server_.user() + "\n";
  }
  void comeBack() override { server_.start(); }

 private:
  PostgresServer& server_;
  std::string database_;
};
#endif

}  // namespace

std::optional<std::string> engineUnavailable(SqlEngine engine) {
  if (engine == SqlEngine::Sqlite) {
    if (!QSqlDatabase::isDriverAvailable("QSQLITE")) return "Qt's SQLite driver (QSQLITE) is not installed";
    return std::nullopt;
  }
#ifdef _WIN32
  return "no PostgreSQL server is started by the Windows tests";
#else
  if (!QSqlDatabase::isDriverAvailable("QPSQL")) return "Qt's PostgreSQL driver (QPSQL) is not installed";
  return PostgresServer::unavailableReason();
#endif
}

std::unique_ptr<EngineRig> makeEngineRig([[maybe_unused]] SqlEngine engine, const std::filesystem::path& scratch) {
#ifndef _WIN32
  if (engine == SqlEngine::Postgres) return std::make_unique<PostgresRig>(scratch);
#endif
  return std::make_unique<SqliteRig>(scratch);
}

}  // namespace kelvora::test
