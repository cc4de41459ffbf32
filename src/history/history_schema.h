#pragma once
#include <optional>
#include <string>

#include "history/sql_connection.h"

namespace kelvora {

// The schema's version this program writes. A database of a later version
// (a newer Kelvora on another bench) is left alone.
inline constexpr int kSchemaVersion = 3;

// Creates the schema in an empty database, or takes one of an earlier version
// up to kSchemaVersion, each step in a transaction of its own. The same
// statements on SQLite and PostgreSQL. The problem, or nothing when the
// database is ready.
std::optional<std::string> prepareSchema(SqlConnection& db);

// The version a database holds: 0 for none yet; nothing when it cannot be read.
std::optional<int> schemaVersion(SqlConnection& db);

}  // namespace kelvora
