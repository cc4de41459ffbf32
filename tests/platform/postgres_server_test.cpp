// The tests' own PostgreSQL server as Qt SQL's PostgreSQL driver meets it: a
// connection through the pgpass file, none while the server is stopped, again
// after its start, none without the right password, and nothing left listening
// once the object is gone.
#include "support/postgres_server.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool connected = false;
  std::string result;  // current_database() when connected
  std::string error;   // the driver's message when not
};

// Where a server listens; kept when the server object is gone.
struct Address {
  std::string host;
  int port;
  std::string user;
};

Address addressOf(const PostgresServer& server) { return {server.host(), server.port(), server.user()}; }

// One connection with the given pgpass file (or a missing one), asking for the
// database's name, then closed and removed again.
Outcome connectOnce(const Address& address, const fs::path& pgpass, const std::string& database) {
  ::setenv("PGPASSFILE", pgpass.c_str(), 1);
  static int connections = 0;
  const QString name = QStringLiteral("postgres-server-test-%1").arg(++connections);
  Outcome outcome;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QString::fromStdString(address.host));
    db.setPort(address.port);
    db.setDatabaseName(QString::fromStdString(database));
    db.setUserName(QString::fromStdString(address.user));
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    outcome.connected = db.open();
    if (outcome.connected) {
      QSqlQuery query(db);
      if (query.exec(QStringLiteral("SELECT current_database()")) && query.next())
        outcome.result = query.value(0).toString().toStdString();
      else
        outcome.error = query.lastError().text().toStdString();
    } else {
      outcome.error = db.lastError().text().toStdString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return outcome;
}

class PostgresServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = PostgresServer::unavailableReason()) GTEST_SKIP() << *reason;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
      GTEST_SKIP() << "Qt SQL has no PostgreSQL driver (package libqt6sql6-psql, scripts/setup-deps)";
    folder_ = freshTestFolder("postgres");
    server_ = std::make_unique<PostgresServer>(folder_);
  }

  Outcome connect(const std::string& database) {
    return connectOnce(addressOf(*server_), server_->pgpassPath(), database);
  }

  fs::path folder_;
  std::unique_ptr<PostgresServer> server_;
};

TEST_F(PostgresServerTest, ConnectsThroughThePgpassFileWhileRunning) {
  const Outcome first = connect(server_->database());
  EXPECT_TRUE(first.connected) << first.error;
  EXPECT_EQ(first.result, "kelvora_test");
  EXPECT_TRUE(server_->isRunning());

  server_->stop();
  EXPECT_FALSE(server_->isRunning());
  const Outcome stopped = connect(server_->database());
  EXPECT_FALSE(stopped.connected);
  EXPECT_NE(stopped.error.find("refused"), std::string::npos) << stopped.error;

  server_->start();
  EXPECT_TRUE(server_->isRunning());
  const Outcome again = connect(server_->database());
  EXPECT_TRUE(again.connected) << again.error;
  EXPECT_EQ(again.result, "kelvora_test");
}

TEST_F(PostgresServerTest, MadeDatabaseTakesConnections) {
  server_->createDatabase("kelvora_second");
  const Outcome outcome = connect("kelvora_second");
  EXPECT_TRUE(outcome.connected) << outcome.error;
  EXPECT_EQ(outcome.result, "kelvora_second");
}

TEST_F(PostgresServerTest, GoneObjectLeavesNothingListening) {
  const Address address = addressOf(*server_);
  const fs::path pgpass = server_->pgpassPath();
  const std::string database = server_->database();
  server_.reset();
  const Outcome outcome = connectOnce(address, pgpass, database);
  EXPECT_FALSE(outcome.connected);
  EXPECT_NE(outcome.error.find("refused"), std::string::npos) << outcome.error;
}

struct PgpassCase {
  const char* name;
  bool written;           // a file is there at all
  bool rightPassword;     // it holds the server's password
  fs::perms permissions;  // libpq ignores a file that others may read
  const char* error;      // a part of the refusal
  friend void PrintTo(const PgpassCase& c, std::ostream* os) { *os << c.name; }
};

class PostgresPasswordTest : public PostgresServerTest, public ::testing::WithParamInterface<PgpassCase> {};

TEST_P(PostgresPasswordTest, RefusesWithoutTheRightPassword) {
  const PgpassCase& c = GetParam();
  const fs::path pgpass = folder_ / "other-pgpass";
  if (c.written) {
    std::string line = fileBytes(server_->pgpassPath());
    if (!c.rightPassword) line = line.substr(0, line.rfind(':') + 1) + "not-the-password\n";
    writeBytes(pgpass, line);
    fs::permissions(pgpass, c.permissions);
  }
  const Outcome outcome = connectOnce(addressOf(*server_), pgpass, server_->database());
  EXPECT_FALSE(outcome.connected);
  EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
}

INSTANTIATE_TEST_SUITE_P(Files, PostgresPasswordTest,
                         ::testing::Values(PgpassCase{"no file", false, false, fs::perms::none, "no password supplied"},
                                           PgpassCase{"wrong password", true, false,
                                                      fs::perms::owner_read | fs::perms::owner_write,
                                                      "password authentication failed"},
                                           PgpassCase{"readable by others", true, true,
                                                      fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::others_read,
                                                      "no password supplied"}),
                         RowName());

}  // namespace
}  // namespace kelvora::test
