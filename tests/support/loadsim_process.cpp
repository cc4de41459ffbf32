#include "support/loadsim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

extern char** environ;

namespace kelvora::test {
namespace {

std::int64_t monotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

LoadSimProcess::LoadSimProcess(std::string program, std::string linkPath, const std::vector<std::string>& args)
    : linkPath_(std::move(linkPath)) {
  // A write to an emulator that already died must fail, not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  std::vector<std::string> argv{program, "--link", linkPath_};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.emplace_back("--quit-on-stdin-eof");
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, cargv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    return;
  }
  ready_ = takeLine("ready ").has_value();
}

LoadSimProcess::~LoadSimProcess() { stop(); }

bool LoadSimProcess::readMore(int timeoutMs) {
  pollfd fd{fromChild_, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(fromChild_, buf, sizeof buf);
  if (n <= 0) return false;
  partial_.append(buf, static_cast<std::size_t>(n));
  std::size_t newline = 0;
  while ((newline = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, newline));
    partial_.erase(0, newline + 1);
  }
  return true;
}

std::optional<std::string> LoadSimProcess::takeLineWhere(const std::function<bool(const std::string&)>& wanted) {
  if (fromChild_ < 0) return std::nullopt;
  const std::int64_t giveUpMs = monotonicMs() + kHangGuardMs;
  while (true) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      if (!wanted(*it)) continue;
      std::string line = std::move(*it);
      lines_.erase(it);
      return line;
    }
    const std::int64_t leftMs = giveUpMs - monotonicMs();
    if (leftMs <= 0 || !readMore(static_cast<int>(leftMs))) return std::nullopt;
  }
}

std::optional<std::string> LoadSimProcess::takeLine(const std::string& prefix) {
  return takeLineWhere([&](const std::string& line) { return startsWith(line, prefix); });
}

bool LoadSimProcess::command(const std::string& line) {
  lastError_.clear();
  const std::string text = line + "\n";
  if (toChild_ < 0 || ::write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    lastError_ = "emulator not running";
    return false;
  }
  const auto answer = takeLineWhere([](const std::string& l) { return l == "ok" || startsWith(l, "error "); });
  if (!answer) {
    lastError_ = "no answer";
    return false;
  }
  if (*answer == "ok") return true;
  lastError_ = answer->substr(6);
  return false;
}

int LoadSimProcess::stop() {
  ready_ = false;
  int status = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // The emulator's standard output closes when it exits.
    const std::int64_t giveUpMs = monotonicMs() + kHangGuardMs;
    while (fromChild_ >= 0 && readMore(static_cast<int>(std::max<std::int64_t>(0, giveUpMs - monotonicMs())))) {
    }
    if (monotonicMs() >= giveUpMs) ::kill(pid_, SIGKILL);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    pid_ = -1;
  }
  for (int* fd : {&toChild_, &fromChild_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  return status;
}

}  // namespace kelvora::test
