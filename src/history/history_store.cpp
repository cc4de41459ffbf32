#include "history/history_store.h"

#include <cmath>

#include "history/history_schema.h"

namespace kelvora {

namespace {

constexpr std::string_view kColumns =
    "bench, file_path, first_line, cell, channel, address, model, started, ended, state, end_reason, capacity_ah, "
    "energy_wh,"
    " mean_amps, start_volts, min_volts, end_volts, ir_first, ir_last, ir_mean, ir_count, rated_ah, grade, sha256,"
    " line_count, path_bytes, mode, setpoint, end_voltage";
constexpr std::size_t kColumnCount = 29;

SqlValue text(const std::string& s) { return s; }
SqlValue whole(std::int64_t n) { return n; }
// A figure that is no number (a file that read nothing) is kept as NULL: both
// engines take it, and it reads back as no figure rather than as a NaN.
SqlValue figure(double d) { return std::isfinite(d) ? SqlValue{d} : SqlValue{}; }

std::vector<SqlValue> valuesOf(const TestRow& r) {
  const bool ir = r.resistance.has_value();
  return {text(r.bench),
          text(r.filePath),
          text(r.firstLine),
          text(r.cell),
          r.channel > 0 ? whole(r.channel) : SqlValue{},
          r.address >= 0 ? whole(r.address) : SqlValue{},
          text(r.model),
          text(r.started),
          r.ended.empty() ? SqlValue{} : text(r.ended),
          text(std::string(stateText(r.state))),
          text(r.endReason),
          figure(r.capacityAh),
          figure(r.energyWh),
          figure(r.meanAmps),
          figure(r.startVolts),
          figure(r.minVolts),
          figure(r.endVolts),
          ir ? figure(r.resistance->first) : SqlValue{},
          ir ? figure(r.resistance->last) : SqlValue{},
          ir ? figure(r.resistance->mean) : SqlValue{},
          ir ? whole(r.resistance->count) : SqlValue{},
          figure(r.ratedAh),
          text(r.grade),
          r.sha256.empty() ? SqlValue{} : text(r.sha256),
          whole(r.lineCount),
          text(r.pathBytes),
          text(r.settings.mode),
          text(r.settings.setpoint),
          text(r.settings.endVolts)};
}

// A row's fields as they came back, or why they do not make a test.
class RowReader {
 public:
  explicit RowReader(const SqlRow& row) : row_(row) {}
  std::string text(std::size_t i, bool required) {
    if (const auto* s = std::get_if<std::string>(&row_[i])) return *s;
    if (required) fail(i);
    return {};
  }
  // PostgreSQL hands back its integers as numbers; SQLite keeps what it was given.
  std::int64_t whole(std::size_t i, std::int64_t absent) {
    if (const auto* n = std::get_if<std::int64_t>(&row_[i])) return *n;
    if (const auto* d = std::get_if<double>(&row_[i]); d && *d == std::floor(*d)) return static_cast<std::int64_t>(*d);
    if (!std::holds_alternative<std::monostate>(row_[i])) fail(i);
    return absent;
  }
  double figure(std::size_t i) {
    if (const auto* d = std::get_if<double>(&row_[i])) return *d;
    if (const auto* n = std::get_if<std::int64_t>(&row_[i])) return static_cast<double>(*n);
    if (!std::holds_alternative<std::monostate>(row_[i])) fail(i);
    return 0;
  }
  bool isNull(std::size_t i) const { return std::holds_alternative<std::monostate>(row_[i]); }
  void fail(std::size_t i) {
    if (problem_.empty()) problem_ = "列 " + std::string(columnName(i)) + " が読めません";
  }
  void fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
  }
  const std::string& problem() const { return problem_; }

 private:
  static std::string_view columnName(std::size_t i) {
    std::string_view rest = kColumns;
    for (std::size_t k = 0; k < i; ++k) rest.remove_prefix(rest.find(',') + 2);
    return rest.substr(0, rest.find(','));
  }
  const SqlRow& row_;
  std::string problem_;
};

// A stamp "YYYY-MM-DD hh:mm:ss".
bool isStamp(std::string_view s) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (s.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return false;
  }
  return true;
}

std::optional<TestRow> rowOf(const SqlRow& row, std::string& problem) {
  RowReader read(row);
  if (row.size() != kColumnCount) {
    problem = "列の数が違います";
    return std::nullopt;
  }
  TestRow r;
  r.bench = read.text(0, true);
  r.filePath = read.text(1, true);
  r.firstLine = read.text(2, true);
  r.cell = read.text(3, true);
  r.channel = static_cast<int>(read.whole(4, 0));
  r.address = static_cast<int>(read.whole(5, -1));
  r.model = read.text(6, false);
  r.started = read.text(7, true);
  r.ended = read.text(8, false);
  const std::optional<TestState> state = stateOf(read.text(9, true));
  r.endReason = read.text(10, false);
  r.capacityAh = read.figure(11);
  r.energyWh = read.figure(12);
  r.meanAmps = read.figure(13);
  r.startVolts = read.figure(14);
  r.minVolts = read.figure(15);
  r.endVolts = read.figure(16);
  if (!read.isNull(20)) {
    ResistanceSummary ir;
    ir.first = read.figure(17);
    ir.last = read.figure(18);
    ir.mean = read.figure(19);
    ir.count = read.whole(20, 0);
    r.resistance = ir;
  }
  r.ratedAh = read.figure(21);
  r.grade = read.text(22, false);
  r.sha256 = read.text(23, false);
  r.lineCount = read.whole(24, 0);
  r.pathBytes = read.text(25, true);
  r.settings = {read.text(26, true), read.text(27, true), read.text(28, true)};
  if (!state) read.fail("状態が running でも complete でもありません");
  if (!isStamp(r.started)) read.fail("開始時刻が読めません");
  if (!r.ended.empty() && !isStamp(r.ended)) read.fail("終了時刻が読めません");
  if (r.channel < 0 || r.channel > 4) read.fail("チャンネルが 1～4 ではありません");
  if (!read.problem().empty()) {
    problem = read.problem();
    return std::nullopt;
  }
  r.state = *state;
  return r;
}

std::string failure(const SqlResult& r) { return "履歴データベースに書き込めません: " + r.error; }

std::string upsertText() {
  std::string sql = "INSERT INTO tests (" + std::string(kColumns) + ") VALUES (";
  for (std::size_t i = 0; i < kColumnCount; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ") ON CONFLICT (bench, file_path, path_bytes, first_line) DO UPDATE SET ";
  std::string_view rest = kColumns;
  bool first = true;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (name.starts_with(' ')) name.remove_prefix(1);
    if (name == "bench" || name == "file_path" || name == "path_bytes" || name == "first_line") continue;
    sql += (first ? "" : ", ") + std::string(name) + " = excluded." + std::string(name);
    first = false;
  }
  return sql;
}

}  // namespace

std::optional<std::string> HistoryStore::prepare() {
  if (auto problem = db_.open()) return problem;
  return prepareSchema(db_);
}

std::optional<std::string> HistoryStore::save(const TestRow& row) {
  static const std::string sql = upsertText();
  const SqlResult r = db_.run(sql, valuesOf(row));
  if (!r.ok) return failure(r);
  return std::nullopt;
}

std::optional<std::string> HistoryStore::saveAll(const std::vector<TestRow>& rows) {
  if (SqlResult r = db_.run("BEGIN"); !r.ok) return failure(r);
  for (const TestRow& row : rows) {
    if (auto problem = save(row)) {
      db_.run("ROLLBACK");
      return problem;
    }
  }
  if (SqlResult r = db_.run("COMMIT"); !r.ok) {
    db_.run("ROLLBACK");
    return failure(r);
  }
  return std::nullopt;
}

std::optional<std::set<std::string>> HistoryStore::knownHashes() {
  const SqlResult r = db_.run("SELECT sha256 FROM tests WHERE sha256 IS NOT NULL");
  if (!r.ok) return std::nullopt;
  std::set<std::string> hashes;
  for (const SqlRow& row : r.rows)
    if (const auto* s = std::get_if<std::string>(&row.front())) hashes.insert(*s);
  return hashes;
}

std::optional<TestRow> HistoryStore::find(std::string_view bench, std::string_view filePath, std::string_view firstLine,
                                          std::string_view pathBytes) {
  const SqlResult r =
      db_.run("SELECT " + std::string(kColumns) +
                  " FROM tests WHERE bench = ? AND file_path = ? AND path_bytes = ? AND first_line = ?",
              {std::string(bench), std::string(filePath), std::string(pathBytes), std::string(firstLine)});
  if (!r.ok || r.rows.empty()) return std::nullopt;
  std::string problem;
  return rowOf(r.rows.front(), problem);
}

CellTests HistoryStore::cellTests(std::string_view cell) {
  CellTests out;
  const SqlResult r = db_.run("SELECT " + std::string(kColumns) +
                                  " FROM tests WHERE cell = ? ORDER BY started, file_path, path_bytes, first_line",
                              {std::string(cell)});
  if (!r.ok) {
    out.problem = "履歴データベースが読めません: " + r.error;
    return out;
  }
  for (const SqlRow& row : r.rows) {
    std::string problem;
    if (auto test = rowOf(row, problem)) {
      out.tests.push_back(std::move(*test));
      continue;
    }
    const auto* bench = row.size() > 1 ? std::get_if<std::string>(&row[0]) : nullptr;
    const auto* file = row.size() > 1 ? std::get_if<std::string>(&row[1]) : nullptr;
    out.damaged.push_back((bench ? *bench : std::string("?")) + " " + (file ? *file : std::string("?")) + ": " +
                          problem);
  }
  return out;
}

EarlierTests HistoryStore::earlierTests(const TestRow& test) {
  CellTests cell = cellTests(test.cell);
  EarlierTests out{{}, std::move(cell.damaged), std::move(cell.problem)};
  for (TestRow& t : cell.tests) {
    if (t.state != TestState::Complete || t.started >= test.started) continue;
    // The test itself: its own row (on any bench where `test` names none), or its file under another path.
    const bool itself = t.filePath == test.filePath && t.pathBytes == test.pathBytes && t.firstLine == test.firstLine &&
                        (test.bench.empty() || t.bench == test.bench);
    if (itself || (!test.sha256.empty() && t.sha256 == test.sha256)) continue;
    const bool same = sameSettings(t.settings, test.settings);
    out.tests.push_back({std::move(t), same});
  }
  return out;
}

// The count and the change in one transaction, so a test saved meanwhile is
// either counted and renamed or neither.
std::optional<std::int64_t> HistoryStore::renameCell(std::string_view from, std::string_view to) {
  if (!db_.run("BEGIN").ok) return std::nullopt;
  const SqlResult count = db_.run("SELECT COUNT(*) FROM tests WHERE cell = ?", {std::string(from)});
  const auto* n = count.ok && !count.rows.empty() ? std::get_if<std::int64_t>(&count.rows.front().front()) : nullptr;
  if (n == nullptr || !db_.run("UPDATE tests SET cell = ? WHERE cell = ?", {std::string(to), std::string(from)}).ok ||
      !db_.run("COMMIT").ok) {
    db_.run("ROLLBACK");
    return std::nullopt;
  }
  return *n;
}

}  // namespace kelvora
