#pragma once
#ifndef _WIN32
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace kelvora::test {

// A PostgreSQL server of the test's own: a fresh cluster made with initdb, listening
// on a free TCP port of 127.0.0.1 only (and a unix socket in the cluster folder),
// with one role, kelvora, whose random password is in a pgpass file for libpq
// (environment variable PGPASSFILE), and a database kelvora_test. fsync is off: the
// cluster is thrown away with the test. Under root, whom initdb and postgres
// refuse, the server runs as the unprivileged user of becomeUnprivilegedOwnerOf in
// a folder of the system's temporary folder that user can reach; the pgpass file
// stays the test user's, as libpq reads no other user's. Every failure throws
// std::runtime_error with the tools' and the server's last words; every wait has
// a limit that only guards against a hang.
class PostgresServer {
 public:
  // Why no server can run here: initdb, pg_ctl, postgres or createdb is not in
  // /usr/lib/postgresql/<version>/bin (the highest version is taken) nor in a
  // folder of PATH. Nothing when they are.
  static std::optional<std::string> unavailableReason();

  // Makes the cluster in `scratch` (a folder of freshTestFolder) and starts the
  // server; the pgpass file and the tools' output (tools.log) are there too.
  explicit PostgresServer(const std::filesystem::path& scratch);
  // Stops the server at once (immediate mode); no process of it is left.
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // pg_ctl stop -m fast, waiting until the server is gone.
  void stop();
  // pg_ctl start, waiting until it accepts connections, on the same port.
  void start();
  bool isRunning() const;
  // A new, empty database owned by user().
  void createDatabase(const std::string& name) const;

  const std::filesystem::path& pgpassPath() const { return pgpass_; }
  int port() const { return port_; }
  std::string host() const { return "127.0.0.1"; }
  std::string user() const { return "kelvora"; }
  std::string database() const { return "kelvora_test"; }

 private:
  // Runs a tool of the bin folder, as the server's user or as the test's, its
  // output appended to tools.log, and waits for it: its exit status, or -1 when a
  // signal or the hang guard ended it.
  int runTool(const std::string& tool, const std::vector<std::string>& arguments, bool asServerUser, int guardMs) const;
  int runPgCtlStart() const;
  // Picks a free port and starts on it, again on another when one was taken meanwhile.
  void startOnPort();
  std::optional<pid_t> postmasterPid() const;
  // Stops a running server at once, killing it when pg_ctl cannot.
  void halt() noexcept;
  // Throws what failed with the last part of tools.log and of the server's log.
  [[noreturn]] void fail(const std::string& what) const;

  std::filesystem::path bin_;
  std::filesystem::path scratch_;
  std::optional<ChildScratchFolder> serverHome_;  // under root only
  std::filesystem::path home_;                    // the server user's: cluster and its log
  std::filesystem::path cluster_;
  std::filesystem::path pgpass_;
  std::string password_;
  int port_ = 0;
};

}  // namespace kelvora::test
#endif
