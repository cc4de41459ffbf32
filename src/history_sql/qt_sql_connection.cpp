#include "history_sql/qt_sql_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <atomic>

#include "core/numbers.h"
#include "core/utf8_path.h"

namespace kelvora {

namespace {

// How long a server that does not answer is waited for, and a locked SQLite
// file, before the write is left to the next retry.
constexpr int kConnectTimeoutSec = 5;
constexpr int kBusyTimeoutMs = 2000;

QString qtText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string utf8(const QString& s) {
  const QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QVariant variantOf(const SqlValue& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return QVariant::fromValue<qlonglong>(*n);
  if (const auto* d = std::get_if<double>(&v)) return QVariant(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return QVariant(qtText(*s));
  return QVariant(QMetaType::fromType<QString>());
}

SqlValue valueOf(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return std::int64_t{v.toLongLong()};
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    default: return utf8(v.toString());
  }
}

// The engine's words on one line: a server's message comes in several, and
// a notice is one line.
std::string errorText(const QSqlError& e) {
  QString text = e.databaseText().simplified();
  if (text.isEmpty()) text = e.driverText().simplified();
  return utf8(text);
}

QString uniqueName() {
  static std::atomic<int> next{0};
  return QStringLiteral("kelvora-history-%1").arg(next++);
}

QString driverOf(SqlEngine engine) {
  return engine == SqlEngine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

}  // namespace

std::optional<std::string> QtSqlConnection::driverProblem(SqlEngine engine) {
  if (QSqlDatabase::isDriverAvailable(driverOf(engine))) return std::nullopt;
  return engine == SqlEngine::Sqlite ? std::string("Qt の SQLite ドライバー（QSQLITE）がありません。")
                                     : std::string("Qt の PostgreSQL ドライバー（QPSQL）がありません。");
}

QtSqlConnection::QtSqlConnection(DatabaseTarget target) : target_(std::move(target)), name_(uniqueName()) {}

QtSqlConnection::~QtSqlConnection() { close(); }

std::optional<std::string> QtSqlConnection::open() {
  if (open_) return std::nullopt;
  if (auto problem = driverProblem(target_.engine)) return problem;
  const bool sqlite = target_.engine == SqlEngine::Sqlite;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driverOf(target_.engine), name_);
    if (sqlite) {
      db.setDatabaseName(qtText(utf8FromPath(target_.sqliteFile)));
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    } else {
      db.setHostName(qtText(target_.host));
      db.setPort(target_.port);
      db.setDatabaseName(qtText(target_.database));
      db.setUserName(qtText(target_.user));
      // The server's notices ("already exists, skipping") are no news to a bench.
      QString options =
          QStringLiteral("connect_timeout=%1;options='-c client_min_messages=warning'").arg(kConnectTimeoutSec);
      if (!target_.sslMode.empty()) options += QStringLiteral(";sslmode=") + qtText(target_.sslMode);
      db.setConnectOptions(options);
    }
    if (db.open()) {
      open_ = true;
      return std::nullopt;
    }
    const std::string problem = errorText(db.lastError());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    return problem.empty() ? std::string("履歴データベースに接続できません。") : problem;
  }
}

void QtSqlConnection::close() {
  if (!open_) return;
  open_ = false;
  {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name_);
}

SqlResult QtSqlConnection::run(std::string_view sql, const std::vector<SqlValue>& params) {
  SqlResult result;
  if (!open_) {
    result.error = "履歴データベースに接続していません。";
    return result;
  }
  QSqlQuery query(QSqlDatabase::database(name_, false));
  query.setForwardOnly(true);
  // A statement without values runs as it stands: PostgreSQL prepares only
  // queries and changes of rows, not BEGIN or CREATE TABLE.
  bool done = false;
  if (params.empty()) {
    done = query.exec(qtText(sql));
  } else if (query.prepare(qtText(sql))) {
    for (const SqlValue& value : params) query.addBindValue(variantOf(value));
    done = query.exec();
  }
  if (!done) {
    result.error = errorText(query.lastError());
    return result;
  }
  const int columns = query.record().count();
  while (query.next()) {
    SqlRow row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(valueOf(query.value(c)));
    result.rows.push_back(std::move(row));
  }
  result.ok = true;
  return result;
}

}  // namespace kelvora
