#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "loadsim/commands.h"
#include "loadsim/line_time.h"
#include "loadsim/load_frame.h"
#include "loadsim/options.h"
#include "loadsim/pty_link.h"
#include "loadsim/thermometer.h"

namespace kelvora::loadsim {

// The emulator's loop: frames in from the pseudo-terminal, replies out when
// their time comes, commands in from standard input, until a quit signal,
// 'quit', or (when asked) the end of standard input.
class Simulator {
 public:
  // With a board, publishes the cells' temperatures to it and takes the
  // thermometer's commands.
  explicit Simulator(Options options, ThermometerBoard* thermometer = nullptr);
  // Returns the exit status.
  int run();

 private:
  struct Reply {
    std::uint8_t address;
    std::vector<std::uint8_t> bytes;
  };

  void readLine(std::int64_t nowUs);
  void takeFrame(const Frame& frame, std::int64_t receivedUs);
  void sendDueReplies(std::int64_t nowUs);
  void readStdin();
  void execute(const std::string& line);
  bool runCommand(const Command& command, std::string& error);
  void runLoads(std::int64_t nowUs);
  // Gives the thermometer, if any, the cells' rises as they are now.
  void publishTemperatures();
  Load* findLoad(std::uint8_t address);
  // How long to wait for the line or a command: until the next reply is due, or
  // for ever (nothing) when none is.
  std::optional<timespec> pollTimeout(std::int64_t nowUs) const;
  void say(const std::string& line);

  Options options_;
  ThermometerBoard* thermometer_;
  PtyLink link_;
  FrameReader reader_;
  LineTime lineTime_;
  std::mt19937 random_;
  std::multimap<std::int64_t, Reply> replies_;  // by the time their last byte is out
  std::string stdinBuffer_;
  bool stdinOpen_ = true;
  bool quit_ = false;
  std::int64_t lastRunUs_ = 0;
  std::int64_t lastByteUs_ = 0;
};

}  // namespace kelvora::loadsim
