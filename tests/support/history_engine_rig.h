#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "history/history_config.h"
#include "history/sql_connection.h"

namespace kelvora::test {

// One engine of the history for the same cases: a fresh database for each
// case, connections to it, and a way to take it away and give it back in the
// middle of a case.
class EngineRig {
 public:
  virtual ~EngineRig() = default;
  virtual DatabaseTarget target() const = 0;
  // The database cannot be written: an SQLite file held locked by another
  // connection, a PostgreSQL server stopped.
  virtual void goAway() = 0;
  virtual void comeBack() = 0;
  // What the program folder's kelvora-history.txt says to reach the database;
  // empty for the program's own SQLite file there (no settings file).
  virtual std::string settingsText() const = 0;
  std::unique_ptr<SqlConnection> connect() const;
};

// Why the engine cannot run here, or nothing.
std::optional<std::string> engineUnavailable(SqlEngine engine);
// A rig with a fresh database in `scratch` (an SQLite one as the program makes
// it in its folder); the PostgreSQL server is started
// once for the whole executable and each rig gets a database of its own.
std::unique_ptr<EngineRig> makeEngineRig(SqlEngine engine, const std::filesystem::path& scratch);

}  // namespace kelvora::test
