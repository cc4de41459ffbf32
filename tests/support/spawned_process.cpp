#include "support/spawned_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "support/exec_pointers.h"
#include "support/poll_until.h"

extern char** environ;

namespace kelvora::test {
namespace {

// How long a child has to end on SIGTERM before it is killed.
constexpr int kTermLimitMs = 2000;

std::int64_t monotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The inherited environment with each NAME=value of `over` in place of its NAME.
std::vector<std::string> environmentWith(const std::vector<std::string>& over) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : over) replaced = replaced || o.compare(0, name.size(), name) == 0;
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), over.begin(), over.end());
  return out;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const Setup& setup) {
  int out[2] = {-1, -1};
  if (setup.pipeOutput && ::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (setup.pipeOutput) ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (!setup.errorLog.empty())
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, setup.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
  std::vector<std::string> argv = setup.argv;
  std::vector<std::string> env = environmentWith(setup.environment);
  const int rc =
      ::posix_spawnp(&pid_, argv.at(0).c_str(), &actions, nullptr, execPointers(argv).data(), execPointers(env).data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (setup.pipeOutput) {
    ::close(out[1]);
    output_ = out[0];
  }
  if (rc != 0) pid_ = -1;
}

SpawnedProcess::~SpawnedProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    if (!awaitExit(kTermLimitMs)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  if (output_ >= 0) ::close(output_);
}

std::optional<std::string> SpawnedProcess::readLine(int limitMs) {
  const std::int64_t giveUpMs = monotonicMs() + limitMs;
  std::size_t newline;
  while ((newline = partial_.find('\n')) == std::string::npos) {
    const std::int64_t leftMs = giveUpMs - monotonicMs();
    pollfd fd{output_, POLLIN, 0};
    if (output_ < 0 || leftMs <= 0 || ::poll(&fd, 1, static_cast<int>(leftMs)) <= 0) return std::nullopt;
    char buf[512];
    const ssize_t n = ::read(output_, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    partial_.append(buf, static_cast<std::size_t>(n));
  }
  std::string line = partial_.substr(0, newline);
  partial_.erase(0, newline + 1);
  return line;
}

void SpawnedProcess::signal(int signalNumber) {
  if (pid_ > 0) ::kill(pid_, signalNumber);
}

std::optional<int> SpawnedProcess::awaitExit(int limitMs) {
  if (pid_ <= 0) return std::nullopt;
  int raw = 0;
  if (!pollUntil(limitMs, [&] { return ::waitpid(pid_, &raw, WNOHANG) == pid_; })) return std::nullopt;
  pid_ = -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace kelvora::test
