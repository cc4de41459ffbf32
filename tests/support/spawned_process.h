#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::test {

// A child process run from PATH or a path, ended (SIGTERM, SIGKILL when that is
// not enough) and reaped with the object. Its environment is this process's with
// the given NAME=value entries put over it; its standard output is either a pipe
// read with readLine() or this process's, its standard error this process's or a
// file. Every wait has a limit that only guards against a hang.
class SpawnedProcess {
 public:
  struct Setup {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // NAME=value, over the inherited ones
    bool pipeOutput = false;               // standard output to readLine()
    std::filesystem::path errorLog;        // standard error to this file; empty: inherited
  };

  explicit SpawnedProcess(const Setup& setup);
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Its process id while it runs, for signals the test sends; -1 once it ended.
  pid_t pid() const { return pid_; }
  // The next line of its standard output, waiting at most limitMs for it.
  std::optional<std::string> readLine(int limitMs);
  // Waits at most limitMs for the child to end by itself; its exit status, or -1
  // when a signal ended it. Nothing while it still runs.
  std::optional<int> awaitExit(int limitMs);
  // Sends a signal to the child (SIGKILL: it goes at once, nothing of it runs).
  void signal(int signalNumber);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string partial_;
};

}  // namespace kelvora::test
