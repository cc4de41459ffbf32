#pragma once
#include <sys/types.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::test {

#ifdef KELVORA_BIN_DIR
inline std::string loadSimProgram() { return KELVORA_BIN_DIR "/kelvora-loadsim"; }
#endif

// kelvora-loadsim in a child process, driven through its standard input and read
// from its standard output. Its standard error goes to the test's. Every wait has
// a generous limit that only guards against a hang; nothing here waits for time.
class LoadSimProcess {
 public:
  static constexpr int kHangGuardMs = 10000;

  // Starts `program --link linkPath args... --quit-on-stdin-eof` (the emulator
  // quits if the test dies) and waits for its "ready" line.
  LoadSimProcess(std::string program, std::string linkPath, const std::vector<std::string>& args);
#ifdef KELVORA_BIN_DIR
  LoadSimProcess(std::string linkPath, const std::vector<std::string>& args)
      : LoadSimProcess(loadSimProgram(), std::move(linkPath), args) {}
#endif
  ~LoadSimProcess();
  LoadSimProcess(const LoadSimProcess&) = delete;
  LoadSimProcess& operator=(const LoadSimProcess&) = delete;

  // True once the emulator printed "ready" and has not been stopped.
  bool ready() const { return ready_; }
  const std::string& linkPath() const { return linkPath_; }

  // Sends one command line and waits for its answer: true for "ok", false for
  // "error ..." (kept in lastError()) or no answer.
  bool command(const std::string& line);
  const std::string& lastError() const { return lastError_; }

  // Takes the first line not taken yet that begins with prefix, waiting for it.
  std::optional<std::string> takeLine(const std::string& prefix);
  // The same for the first line that `wanted` takes.
  std::optional<std::string> takeLineWhere(const std::function<bool(const std::string&)>& wanted);

  // Stops the emulator (SIGTERM, SIGKILL after the hang guard) and reaps it.
  // Returns its exit status, or -1 when it did not exit normally.
  int stop();

 private:
  bool readMore(int timeoutMs);

  std::string linkPath_;
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool ready_ = false;
  std::string partial_;
  std::deque<std::string> lines_;
  std::string lastError_;
};

}  // namespace kelvora::test
