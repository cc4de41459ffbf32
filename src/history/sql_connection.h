#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvora {

enum class SqlEngine { Sqlite, Postgres };

// A value bound to a statement or read from a row; monostate is NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlResult {
  bool ok = false;
  std::string error;  // the engine's own text when not ok
  std::vector<SqlRow> rows;
};

// One connection to the history's database. The history speaks to its engine
// only through this, so the schema and its queries are plain C++; the adapter
// (QtSqlConnection) runs them through Qt SQL. A connection is used by one thread.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual SqlEngine engine() const = 0;
  // Opens the connection if it is not open; the problem when it cannot be.
  virtual std::optional<std::string> open() = 0;
  virtual bool isOpen() const = 0;
  // Closes it, so that the next open() makes a new one (after a server went away).
  virtual void close() = 0;
  // Runs one statement with `?` placeholders bound to `params` in order.
  virtual SqlResult run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
};

}  // namespace kelvora
