#ifndef _WIN32
#include "support/postgres_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/numbers.h"
#include "support/exec_pointers.h"
#include "support/poll_until.h"

extern char** environ;

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// Limits that only guard against a hang; a start takes about a second.
constexpr int kInitdbGuardMs = 30000;
constexpr const char* kPgCtlWaitSeconds = "30";  // pg_ctl -t: its own wait for the server
constexpr int kPgCtlGuardMs = 35000;
constexpr const char* kImmediateStopWaitSeconds = "10";
constexpr int kImmediateStopGuardMs = 15000;
constexpr int kClientGuardMs = 30000;
// Another process may take the free port between its choice and the server's bind.
constexpr int kPortAttempts = 5;

const char* const kTools[] = {"initdb", "pg_ctl", "postgres", "createdb"};

bool holdsTools(const fs::path& folder) {
  return std::all_of(std::begin(kTools), std::end(kTools),
                     [&](const char* tool) { return ::access((folder / tool).c_str(), X_OK) == 0; });
}

// /usr/lib/postgresql/<version>/bin, the highest version first, then PATH's folders.
std::optional<fs::path> binFolder() {
  std::vector<std::pair<int, fs::path>> versions;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string name = entry.path().filename().string();
    int major = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), major).ec == std::errc())
      versions.emplace_back(major, entry.path() / "bin");
  }
  std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [major, folder] : versions)
    if (holdsTools(folder)) return folder;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && holdsTools(folder)) return fs::path(folder);
  return std::nullopt;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lastPart(const std::string& text, std::size_t size) {
  return text.size() <= size ? text : "..." + text.substr(text.size() - size);
}

void writeFile(const fs::path& file, const std::string& text, mode_t mode, bool append = false) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), mode);
  const bool written = fd >= 0 && (append || ::fchmod(fd, mode) == 0) &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + file.string());
}

std::string randomPassword() {
  std::ifstream random("/dev/urandom", std::ios::binary);
  unsigned char bytes[16] = {};
  if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) throw std::runtime_error("cannot read /dev/urandom");
  std::string out;
  for (const unsigned char b : bytes) out += formatHexByte(b);
  return out;
}

// A port of 127.0.0.1 that nobody listens on at this moment.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (fd >= 0) ::close(fd);
  if (!bound) throw std::runtime_error("cannot find a free port on 127.0.0.1");
  return ntohs(address.sin_port);
}

// A text in single quotes for postgresql.conf.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// This process's environment without libpq's variables (a test may have pointed
// PGPASSFILE elsewhere), with the given NAME=value entries and C messages.
std::vector<std::string> toolEnvironment(const std::vector<std::string>& over) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("PG", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0) out.push_back(entry);
  }
  out.insert(out.end(), over.begin(), over.end());
  out.push_back("LC_ALL=C");
  return out;
}

}  // namespace

std::optional<std::string> PostgresServer::unavailableReason() {
  if (binFolder()) return std::nullopt;
  return "no PostgreSQL server: initdb, pg_ctl, postgres and createdb are neither in /usr/lib/postgresql/*/bin nor "
         "in one folder of PATH (package postgresql, scripts/setup-deps)";
}

PostgresServer::PostgresServer(const fs::path& scratch) : scratch_(scratch), pgpass_(scratch / "pgpass") {
  if (const auto reason = unavailableReason()) throw std::runtime_error(*reason);
  bin_ = *binFolder();
  if (::geteuid() == 0) {
    serverHome_.emplace("postgres");
    home_ = serverHome_->path();
  } else {
    home_ = scratch_;
  }
  cluster_ = home_ / "cluster";
  password_ = randomPassword();

  const fs::path pwfile = home_ / "pwfile";
  writeFile(pwfile, password_ + "\n", 0600);
  const int initdb =
      runTool("initdb",
              {"-D", cluster_.string(), "-U", user(), "--auth=scram-sha-256", "--pwfile=" + pwfile.string(), "-E",
               "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
              true, kInitdbGuardMs);
  std::error_code ignored;
  fs::remove(pwfile, ignored);
  if (initdb != 0) fail("initdb failed");

  // The socket's path has room for 107 bytes; a deeper cluster listens on TCP only.
  const std::string socketPath = (cluster_ / ".s.PGSQL.65535").string();
  const std::string socketFolder = socketPath.size() < sizeof(sockaddr_un::sun_path) ? cluster_.string() : "";
  writeFile(cluster_ / "postgresql.conf",
            "\n# The test's own server.\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = " +
                quoted(socketFolder) + "\nfsync = off\n",
            0600, true);

  startOnPort();
  writeFile(pgpass_,
            host() + ":" + formatNumber(std::int64_t{port_}, Pattern::Whole) + ":*:" + user() + ":" + password_ + "\n",
            0600);
  try {
    createDatabase(database());
  } catch (...) {
    halt();
    throw;
  }
}

PostgresServer::~PostgresServer() { halt(); }

void PostgresServer::startOnPort() {
  const fs::path log = home_ / "server.log";
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    port_ = freePort();
    const std::size_t logBefore = readText(log).size();
    if (runPgCtlStart() == 0) return;
    if (readText(log).find("Address already in use", logBefore) == std::string::npos) fail("pg_ctl start failed");
  }
  fail("every free port was taken before the server could bind it");
}

int PostgresServer::runPgCtlStart() const {
  return runTool("pg_ctl",
                 {"start", "-D", cluster_.string(), "-w", "-t", kPgCtlWaitSeconds, "-l",
                  (home_ / "server.log").string(), "-o", "-p " + formatNumber(std::int64_t{port_}, Pattern::Whole)},
                 true, kPgCtlGuardMs);
}

void PostgresServer::start() {
  if (runPgCtlStart() != 0) fail("pg_ctl start failed");
}

void PostgresServer::stop() {
  if (runTool("pg_ctl", {"stop", "-D", cluster_.string(), "-m", "fast", "-w", "-t", kPgCtlWaitSeconds}, true,
              kPgCtlGuardMs) != 0)
    fail("pg_ctl stop failed");
}

std::optional<pid_t> PostgresServer::postmasterPid() const {
  std::ifstream in(cluster_ / "postmaster.pid");
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool PostgresServer::isRunning() const {
  const std::optional<pid_t> pid = postmasterPid();
  return pid && ::kill(*pid, 0) == 0;
}

void PostgresServer::halt() noexcept {
  if (cluster_.empty() || !isRunning()) return;
  runTool("pg_ctl", {"stop", "-D", cluster_.string(), "-m", "immediate", "-w", "-t", kImmediateStopWaitSeconds}, true,
          kImmediateStopGuardMs);
  // A server that did not go is killed; its processes end when they see it gone.
  if (const std::optional<pid_t> pid = postmasterPid(); pid && ::kill(*pid, 0) == 0) ::kill(*pid, SIGKILL);
}

void PostgresServer::createDatabase(const std::string& name) const {
  if (runTool("createdb",
              {"-h", host(), "-p", formatNumber(std::int64_t{port_}, Pattern::Whole), "-U", user(), "-w", name}, false,
              kClientGuardMs) != 0)
    fail("createdb " + name + " failed");
}

int PostgresServer::runTool(const std::string& tool, const std::vector<std::string>& arguments, bool asServerUser,
                            int guardMs) const {
  std::vector<std::string> argv{(bin_ / tool).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = toolEnvironment({"PGPASSFILE=" + pgpass_.string(), "PGCONNECT_TIMEOUT=10"});
  std::vector<char*> argvPointers = execPointers(argv);
  std::vector<char*> envPointers = execPointers(env);
  const std::string log = (scratch_ / "tools.log").string();
  const std::string home = home_.string();

  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The log is opened as the test's user and kept open through the change of
    // user; the server daemon inherits none of this process's descriptors.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(out, STDERR_FILENO) < 0)
      ::_exit(126);
    if (asServerUser && !becomeUnprivilegedOwnerOf(home_)) ::_exit(126);
    if (::chdir(home.c_str()) != 0) ::_exit(126);
    ::close_range(3, ~0U, 0);
    ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  int status = 0;
  if (!pollUntil(guardMs, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PostgresServer::fail(const std::string& what) const {
  throw std::runtime_error(what + "\n--- " + (scratch_ / "tools.log").string() + ":\n" +
                           lastPart(readText(scratch_ / "tools.log"), 2000) + "\n--- server log:\n" +
                           lastPart(readText(home_ / "server.log"), 2000));
}

}  // namespace kelvora::test
#endif
