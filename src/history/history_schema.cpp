#include "history/history_schema.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/numbers.h"

namespace kelvora {

namespace {

// The steps from one version to the next: steps[0] makes version 1. Types are
// the ones both engines take (DOUBLE PRECISION is a REAL in SQLite, a float8
// in PostgreSQL), so one text serves both.
const std::vector<std::vector<std::string_view>> kSteps{
    {
        "CREATE TABLE tests ("
        " bench TEXT NOT NULL, file_path TEXT NOT NULL, cell TEXT NOT NULL,"
        " channel INTEGER, address INTEGER, model TEXT,"
        " started TEXT, ended TEXT, state TEXT, end_reason TEXT,"
        " capacity_ah DOUBLE PRECISION, energy_wh DOUBLE PRECISION, mean_amps DOUBLE PRECISION,"
        " start_volts DOUBLE PRECISION, min_volts DOUBLE PRECISION, end_volts DOUBLE PRECISION,"
        " ir_first DOUBLE PRECISION, ir_last DOUBLE PRECISION, ir_mean DOUBLE PRECISION, ir_count BIGINT,"
        " rated_ah DOUBLE PRECISION, grade TEXT, sha256 TEXT, line_count BIGINT,"
        " PRIMARY KEY (bench, file_path))",
        "CREATE INDEX tests_by_cell ON tests (cell, started)",
        "CREATE INDEX tests_by_hash ON tests (sha256)",
    },
    // A test is its bench, its file and the file's first line: a name used again
    // makes a new row. The rows kept so far were one a file; their first line is
    // their start, which was taken from it ("YYYY-MM-DD hh:mm:ss" back to the
    // file's "YYYY/MM/DD,hh:mm:ss"). A path that is no UTF-8 keeps its bytes
    // (path_bytes), so that two such files stay two rows.
    {
        "CREATE TABLE tests_v2 ("
        " bench TEXT NOT NULL, file_path TEXT NOT NULL, first_line TEXT NOT NULL DEFAULT '', cell TEXT NOT NULL,"
        " channel INTEGER, address INTEGER, model TEXT,"
        " started TEXT, ended TEXT, state TEXT, end_reason TEXT,"
        " capacity_ah DOUBLE PRECISION, energy_wh DOUBLE PRECISION, mean_amps DOUBLE PRECISION,"
        " start_volts DOUBLE PRECISION, min_volts DOUBLE PRECISION, end_volts DOUBLE PRECISION,"
        " ir_first DOUBLE PRECISION, ir_last DOUBLE PRECISION, ir_mean DOUBLE PRECISION, ir_count BIGINT,"
        " rated_ah DOUBLE PRECISION, grade TEXT, sha256 TEXT, line_count BIGINT, path_bytes TEXT NOT NULL DEFAULT '',"
        " PRIMARY KEY (bench, file_path, path_bytes, first_line))",
        "INSERT INTO tests_v2 SELECT bench, file_path,"
        " REPLACE(REPLACE(COALESCE(started, ''), '-', '/'), ' ', ','), cell, channel, address, model,"
        " started, ended, state, end_reason, capacity_ah, energy_wh, mean_amps, start_volts, min_volts, end_volts,"
        " ir_first, ir_last, ir_mean, ir_count, rated_ah, grade, sha256, line_count, '' FROM tests",
        "DROP TABLE tests",
        "ALTER TABLE tests_v2 RENAME TO tests",
        "CREATE INDEX tests_by_cell ON tests (cell, started)",
        "CREATE INDEX tests_by_hash ON tests (sha256)",
    },
    // A test's mode, setpoint and end voltage, so that a test of another kind
    // under the same cell name is not shown as the same test. The rows kept so
    // far keep theirs empty: not known.
    {
        "ALTER TABLE tests ADD COLUMN mode TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE tests ADD COLUMN setpoint TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE tests ADD COLUMN end_voltage TEXT NOT NULL DEFAULT ''",
    },
};

// The advisory lock's key on PostgreSQL: "Kelvora" in ASCII.
constexpr const char* kTakeUpLock = "21222139771187809";

std::string failed(const SqlResult& r) { return "履歴データベースの準備に失敗しました: " + r.error; }

// One step up from `from`, in a transaction of its own. Past the first version
// the step first takes the version's row (an update that changes nothing), so a
// bench taking the same database up at the same moment waits for it, and then
// reads the version again: when the other bench has taken the step meanwhile,
// there is nothing to do.
std::optional<std::string> runStep(SqlConnection& db, int from) {
  if (SqlResult r = db.run("BEGIN"); !r.ok) return failed(r);
  if (from > 0) {
    const SqlResult lock = db.run("UPDATE kelvora_schema SET version = version");
    if (!lock.ok) {
      db.run("ROLLBACK");
      return failed(lock);
    }
    if (schemaVersion(db) != from) {
      db.run("ROLLBACK");
      return std::nullopt;
    }
  }
  for (std::string_view statement : kSteps[static_cast<std::size_t>(from)]) {
    if (SqlResult r = db.run(statement); !r.ok) {
      db.run("ROLLBACK");
      return failed(r);
    }
  }
  const SqlResult version = from == 0 ? db.run("INSERT INTO kelvora_schema (version) VALUES (?)", {std::int64_t{1}})
                                      : db.run("UPDATE kelvora_schema SET version = ?", {std::int64_t{from + 1}});
  if (!version.ok) {
    db.run("ROLLBACK");
    return failed(version);
  }
  if (SqlResult r = db.run("COMMIT"); !r.ok) return failed(r);
  return std::nullopt;
}

// Takes the database from the version it holds up to kSchemaVersion; the
// problem, or nothing when it is there.
std::optional<std::string> takeUp(SqlConnection& db) {
  for (;;) {
    const std::optional<int> version = schemaVersion(db);
    if (!version) return "履歴データベースの版が読めません（kelvora_schema）。";
    if (*version > kSchemaVersion)
      return "履歴データベースは新しい版（" + formatNumber(std::int64_t{*version}, Pattern::Whole) +
             "）です。この Kelvora は版 " + formatNumber(std::int64_t{kSchemaVersion}, Pattern::Whole) +
             " までしか扱えません。";
    if (*version == kSchemaVersion) return std::nullopt;
    // The version only grows, whoever takes the step, so this ends.
    if (auto problem = runStep(db, *version)) return problem;
  }
}

}  // namespace

std::optional<int> schemaVersion(SqlConnection& db) {
  const SqlResult r = db.run("SELECT version FROM kelvora_schema");
  if (!r.ok) return std::nullopt;
  if (r.rows.empty()) return 0;
  const auto* v = std::get_if<std::int64_t>(&r.rows.front().front());
  if (v == nullptr || r.rows.size() != 1) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<std::string> prepareSchema(SqlConnection& db) {
  // On PostgreSQL two benches taking an empty database up at the same moment
  // take turns under an advisory lock of the take-up's own: there even CREATE
  // TABLE IF NOT EXISTS can lose such a race (a duplicate key in pg_type).
  const bool turns = db.engine() == SqlEngine::Postgres;
  if (turns) {
    if (SqlResult r = db.run("SELECT pg_advisory_lock(" + std::string(kTakeUpLock) + ")"); !r.ok) return failed(r);
  }
  const auto once = [&db]() -> std::optional<std::string> {
    if (SqlResult r = db.run("CREATE TABLE IF NOT EXISTS kelvora_schema (version INTEGER NOT NULL)"); !r.ok)
      return failed(r);
    return takeUp(db);
  };
  // On SQLite the one that loses the race to make the first version tries once
  // more and finds the work done.
  std::optional<std::string> problem = once();
  if (problem) problem = once();
  if (turns) db.run("SELECT pg_advisory_unlock(" + std::string(kTakeUpLock) + ")");
  return problem;
}

}  // namespace kelvora
