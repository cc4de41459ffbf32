#include "history/history_config.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "core/numbers.h"
#include "core/utf8_path.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kSslModes{"disable", "allow",     "prefer",
                                                    "require", "verify-ca", "verify-full"};
constexpr std::string_view kPasswordRefused =
    "password は書けません。パスワードは ~/.pgpass（Windows では %APPDATA%\\postgresql\\pgpass.conf）に書きます。";

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool hasControl(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

std::optional<int> portOf(std::string_view text) {
  double n = 0;
  if (!parseDecimal(text, n) || n < 1 || n > 65535 || n != static_cast<int>(n)) return std::nullopt;
  return static_cast<int>(n);
}

// What is missing or wrong in a PostgreSQL target, or nothing.
std::optional<std::string> serverProblem(const DatabaseTarget& t) {
  if (t.host.empty()) return "host がありません。";
  if (t.database.empty()) return "database がありません。";
  if (t.user.empty()) return "user がありません。";
  return std::nullopt;
}

HistorySettingsReading refused(std::string why) {
  HistorySettingsReading r;
  r.problem = std::move(why);
  return r;
}

}  // namespace

HistorySettingsReading parseHistorySettings(std::string_view text, const fs::path& folder) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  HistorySettings s;
  s.target.sqliteFile = folder / kHistoryDatabaseName;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string at = formatNumber(std::int64_t{number}, Pattern::Whole) + " 行目: ";
    const std::size_t eq = line.find('=');
    // The line itself is never shown: it may be a password written on its own.
    if (eq == std::string_view::npos) return refused(at + "= がありません（項目=値 の形で書きます）。");
    const std::string_view key = trimmed(line.substr(0, eq));
    const std::string_view value = trimmed(line.substr(eq + 1));
    if (hasControl(value)) return refused(at + std::string(key) + " に制御文字があります。");
    if (key == "password") return refused(at + std::string(kPasswordRefused));
    if (key == "engine") {
      if (value == "sqlite") {
        s.target.engine = SqlEngine::Sqlite;
      } else if (value == "postgresql") {
        s.target.engine = SqlEngine::Postgres;
      } else {
        return refused(at + "engine は sqlite か postgresql です。");
      }
    } else if (key == "file") {
      s.target.sqliteFile = folder / pathFromUtf8(value);
    } else if (key == "host") {
      s.target.host = value;
    } else if (key == "port") {
      const auto port = portOf(value);
      if (!port) return refused(at + "port は 1～65535 です。");
      s.target.port = *port;
    } else if (key == "database") {
      s.target.database = value;
    } else if (key == "user") {
      s.target.user = value;
    } else if (key == "sslmode") {
      if (std::find(kSslModes.begin(), kSslModes.end(), value) == kSslModes.end())
        return refused(at + "sslmode は disable, allow, prefer, require, verify-ca, verify-full のどれかです。");
      s.target.sslMode = value;
    } else if (key == "bench") {
      s.bench = value;
    } else {
      return refused(at + "「" + std::string(key) + "」は履歴の設定の項目ではありません。");
    }
  }
  if (s.target.engine == SqlEngine::Postgres)
    if (auto problem = serverProblem(s.target)) return refused(*problem);
  HistorySettingsReading r;
  r.settings = s;
  return r;
}

namespace {
// A settings file; an SQLite file it names is taken relative to its folder.
HistorySettingsReading readSettingsFile(const fs::path& file) {
  const std::string shown = utf8FromPath(file.filename());
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return refused(shown + " が読めません。");
  HistorySettingsReading r = parseHistorySettings(text.str(), file.parent_path());
  if (!r.problem.empty()) r.problem = shown + " " + r.problem;
  return r;
}
}  // namespace

HistorySettingsReading readHistorySettings(const fs::path& folder) {
  const fs::path file = folder / kHistorySettingsName;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return parseHistorySettings("", folder);
  return readSettingsFile(file);
}

HistorySettingsReading databaseArgument(std::string_view argument) {
  constexpr std::string_view kScheme = "postgresql://";
  if (!argument.starts_with(kScheme)) {
    const fs::path path = pathFromUtf8(argument);
    std::string ext = utf8FromPath(path.extension());
    for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (ext == ".txt") return readSettingsFile(path);
    HistorySettings s;
    s.target.sqliteFile = path;
    HistorySettingsReading r;
    r.settings = s;
    return r;
  }
  std::string_view rest = argument.substr(kScheme.size());
  HistorySettings s;
  s.target.engine = SqlEngine::Postgres;
  if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
    const std::string_view query = rest.substr(q + 1);
    rest = rest.substr(0, q);
    if (!query.starts_with("sslmode=")) return refused("--db の ? の後は sslmode=MODE だけです。");
    s.target.sslMode = query.substr(8);
    if (std::find(kSslModes.begin(), kSslModes.end(), s.target.sslMode) == kSslModes.end())
      return refused("sslmode は disable, allow, prefer, require, verify-ca, verify-full のどれかです。");
  }
  const std::size_t at = rest.find('@');
  if (at == std::string_view::npos) return refused("--db postgresql://USER@HOST[:PORT]/DATABASE: USER がありません。");
  const std::string_view user = rest.substr(0, at);
  if (user.find(':') != std::string_view::npos) return refused(std::string(kPasswordRefused));
  s.target.user = user;
  rest = rest.substr(at + 1);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos)
    return refused("--db postgresql://USER@HOST[:PORT]/DATABASE: DATABASE がありません。");
  std::string_view host = rest.substr(0, slash);
  s.target.database = rest.substr(slash + 1);
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    const auto port = portOf(host.substr(colon + 1));
    if (!port) return refused("--db のポートは 1～65535 です。");
    s.target.port = *port;
    host = host.substr(0, colon);
  }
  s.target.host = host;
  if (hasControl(argument)) return refused("--db に制御文字があります。");
  if (auto problem = serverProblem(s.target)) return refused("--db: " + *problem);
  HistorySettingsReading r;
  r.settings = s;
  return r;
}

std::string targetText(const DatabaseTarget& t) {
  if (t.engine == SqlEngine::Sqlite) {
    return "SQLite " + utf8FromPath(t.sqliteFile);
  }
  return "PostgreSQL " + t.user + "@" + t.host + ":" + formatNumber(std::int64_t{t.port}, Pattern::Whole) + "/" +
         t.database;
}

}  // namespace kelvora
