#include "loadsim/simulator.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/numbers.h"
#include "loadsim/load_keys.h"
#include "loadsim/quit_signals.h"

namespace kelvora::loadsim {
namespace {

// Bytes of a frame arrive together; a torn frame left alone this long is noise.
constexpr std::int64_t kFrameGapUs = 100000;
constexpr std::int64_t kReplySpinUs = 300;
constexpr std::int64_t kThermometerWakeUs = 100000;

std::int64_t steadyUs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::string number(std::int64_t v) { return formatNumber(v, Pattern::Whole); }

const char* frameKind(std::uint8_t command) {
  if (command == kCmdStatus) return "status";
  if (command == kCmdSetting) return "settings";
  if (command == kCmdControl) return "control";
  return "unknown";
}

// Writes as much as the line takes now; a full queue means nobody reads the
// other end, and the rest would be stale by the time anyone does.
void writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      std::fputs("kelvora-loadsim: line queue full, reply cut short\n", stderr);
      return;
    }
  }
}

}  // namespace

Simulator::Simulator(Options options, ThermometerBoard* thermometer)
    : options_(std::move(options)),
      thermometer_(thermometer),
      link_(options_.linkPath),
      lineTime_(options_.baud),
      random_(options_.seed) {}

void Simulator::say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

Load* Simulator::findLoad(std::uint8_t address) {
  for (Load& load : options_.loads)
    if (load.address == address) return &load;
  return nullptr;
}

void Simulator::runLoads(std::int64_t nowUs) {
  const double seconds = static_cast<double>(nowUs - lastRunUs_) / 1e6;
  lastRunUs_ = nowUs;
  for (Load& load : options_.loads) load.run(seconds);
  publishTemperatures();
}

void Simulator::publishTemperatures() {
  if (thermometer_ == nullptr) return;
  std::vector<double> rises;
  for (const Load& load : options_.loads) rises.push_back(load.battery.heat.riseKelvin);
  thermometer_->publishRises(rises);
}

void Simulator::takeFrame(const Frame& frame, std::int64_t receivedUs) {
  Load* load = findLoad(frame[1]);
  if (load == nullptr) return;
  if (options_.events) say(std::string("frame ") + number(load->address) + " " + frameKind(frame[2]));
  if (frame[2] == kCmdSetting) {
    load->takeSettings(decodeSettings(frame));
  } else if (frame[2] == kCmdControl) {
    load->takeControl(decodeControl(frame));
  } else if (frame[2] == kCmdStatus) {
    std::vector<std::uint8_t> bytes = load->statusReply(random_);
    if (bytes.empty()) return;
    const std::int64_t outUs =
        receivedUs + static_cast<std::int64_t>(load->faults.delayMs) * 1000 + lineTime_.bytesUs(bytes.size());
    replies_.emplace(outUs, Reply{load->address, std::move(bytes)});
  }
}

void Simulator::readLine(std::int64_t nowUs) {
  std::array<std::uint8_t, 1024> buf{};
  while (link_.isOpen()) {
    const ssize_t n = ::read(link_.masterFd(), buf.data(), buf.size());
    if (n <= 0) return;
    if (reader_.pending() > 0 && nowUs - lastByteUs_ > kFrameGapUs) reader_.clear();
    lastByteUs_ = nowUs;
    reader_.feed(buf.data(), static_cast<std::size_t>(n));
    const std::int64_t receivedUs = lineTime_.received(nowUs, static_cast<std::size_t>(n));
    while (const auto frame = reader_.next()) takeFrame(*frame, receivedUs);
  }
}

void Simulator::sendDueReplies(std::int64_t nowUs) {
  while (!replies_.empty() && replies_.begin()->first <= nowUs) {
    const Reply reply = std::move(replies_.begin()->second);
    replies_.erase(replies_.begin());
    if (!link_.isOpen()) continue;
    writeAll(link_.masterFd(), reply.bytes);
    if (options_.events)
      say("reply " + number(reply.address) + " " + number(static_cast<std::int64_t>(reply.bytes.size())));
  }
}

bool Simulator::runCommand(const Command& command, std::string& error) {
  switch (command.kind) {
    case Command::Kind::Set:
    case Command::Kind::Show: {
      Load* load = findLoad(command.address);
      if (load == nullptr) {
        error = "no load at address " + number(command.address);
        return false;
      }
      if (command.kind == Command::Kind::Set) return setLoadKeys(*load, command.pairs, error);
      say("load " + number(load->address) + " " + describeLoad(*load));
      return true;
    }
    case Command::Kind::Events: options_.events = command.on; return true;
    case Command::Kind::Vanish:
      link_.vanish();
      replies_.clear();
      reader_.clear();
      return true;
    case Command::Kind::Return:
      if (!link_.open(error)) return false;
      say("ready " + link_.linkPath());
      return true;
    case Command::Kind::Thermometer:
      if (thermometer_ == nullptr) {
        error = "no thermometer (see --thermometer)";
        return false;
      }
      return thermometer_->setKeys(command.pairs, error);
    case Command::Kind::Quit: quit_ = true; return true;
    case Command::Kind::Invalid: error = command.error; return false;
  }
  return false;
}

// A command's change of a cell (its rise set) reads on the thermometer as soon
// as the command answers.
void Simulator::execute(const std::string& line) {
  std::string error;
  const bool done = runCommand(parseCommand(line), error);
  publishTemperatures();
  if (done) {
    say("ok");
  } else {
    say("error " + error);
  }
}

void Simulator::readStdin() {
  std::array<char, 1024> buf{};
  const ssize_t n = ::read(STDIN_FILENO, buf.data(), buf.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    stdinOpen_ = false;
    if (options_.quitOnStdinEof) quit_ = true;
    return;
  }
  stdinBuffer_.append(buf.data(), static_cast<std::size_t>(n));
  std::size_t newline = 0;
  while ((newline = stdinBuffer_.find('\n')) != std::string::npos) {
    const std::string line = stdinBuffer_.substr(0, newline);
    stdinBuffer_.erase(0, newline + 1);
    if (line.find_first_not_of(" \t\r") != std::string::npos) execute(line);
  }
}

// Microseconds, not milliseconds: a reply rounded up to the next millisecond
// would add half a millisecond of line time on average, a few percent of a poll.
// The last stretch before a reply is due is spun rather than slept, since a
// sleeper wakes a tenth of a millisecond or more late on a busy machine.
// With a thermometer the loop wakes at least every kThermometerWakeUs so that
// the cells' temperatures it reads move on while no frame comes.
std::optional<timespec> Simulator::pollTimeout(std::int64_t nowUs) const {
  if (replies_.empty() && thermometer_ == nullptr) return std::nullopt;
  std::int64_t waitUs =
      replies_.empty() ? kThermometerWakeUs : std::max<std::int64_t>(0, replies_.begin()->first - nowUs - kReplySpinUs);
  if (thermometer_ != nullptr) waitUs = std::min(waitUs, kThermometerWakeUs);
  return timespec{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
}

int Simulator::run() {
  // Replies go out when their line time is up, not up to the kernel's default
  // 50 us of timer slack later.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  const int quitFd = installQuitSignals();
  std::string error;
  if (quitFd < 0 || !link_.open(error)) {
    std::fputs(("kelvora-loadsim: " + (error.empty() ? std::string("cannot set up signals") : error) + "\n").c_str(),
               stderr);
    return 1;
  }
  publishTemperatures();
  say("ready " + link_.linkPath());
  if (thermometer_ != nullptr) say("thermometer " + thermometer_->settings().linkPath);
  lastRunUs_ = steadyUs();
  while (!quit_) {
    std::array<pollfd, 3> fds{{{quitFd, POLLIN, 0},
                               {stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0},
                               {link_.isOpen() ? link_.masterFd() : -1, POLLIN, 0}}};
    const std::optional<timespec> timeout = pollTimeout(steadyUs());
    const int ready = ::ppoll(fds.data(), fds.size(), timeout ? &*timeout : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) break;
    const std::int64_t nowUs = steadyUs();
    runLoads(nowUs);
    if (fds[0].revents != 0) break;
    // The line before the commands: a frame written before a command was sent
    // is taken before the command runs, so 'show' sees its effect.
    if (fds[2].revents != 0) readLine(nowUs);
    if (fds[1].revents != 0) readStdin();
    sendDueReplies(steadyUs());
  }
  link_.vanish();
  return 0;
}

}  // namespace kelvora::loadsim
