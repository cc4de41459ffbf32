#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "history/sql_connection.h"

namespace kelvora {

inline constexpr const char* kHistoryDatabaseName = "kelvora-history.sqlite";
inline constexpr const char* kHistorySettingsName = "kelvora-history.txt";

// Where the history lives: an SQLite file, or a PostgreSQL server. No password:
// it stays in the user's own password file, never in Kelvora's.
struct DatabaseTarget {
  SqlEngine engine = SqlEngine::Sqlite;
  std::filesystem::path sqliteFile;
  std::string host;
  int port = 5432;
  std::string database;
  std::string user;
  std::string sslMode;  // empty: libpq's own default
};

struct HistorySettings {
  DatabaseTarget target;
  std::string bench;  // empty: the PC's name
};

struct HistorySettingsReading {
  std::optional<HistorySettings> settings;
  std::string problem;  // not empty when the file cannot be used
};

// The settings of a kelvora-history.txt text (UTF-8 key=value lines, '#' starts
// a comment): engine=sqlite|postgresql, file= (SQLite, relative to `folder`),
// host=, port=, database=, user=, sslmode=, bench=. A password is refused.
HistorySettingsReading parseHistorySettings(std::string_view text, const std::filesystem::path& folder);
// The settings of the program folder: its kelvora-history.txt, or SQLite in
// kelvora-history.sqlite there when there is no such file.
HistorySettingsReading readHistorySettings(const std::filesystem::path& folder);
// A --db argument: "postgresql://USER@HOST[:PORT]/DATABASE[?sslmode=MODE]", a
// settings file ending in ".txt", or an SQLite file.
HistorySettingsReading databaseArgument(std::string_view argument);
// "SQLite /path/kelvora-history.sqlite", "PostgreSQL user@host:5432/database".
std::string targetText(const DatabaseTarget& target);

}  // namespace kelvora
