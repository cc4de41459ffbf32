#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/clock.h"
#include "core/timer.h"

namespace kelvora::test {

class VirtualTimer;

// Virtual time for whole runs: a clock, the one event loop and timers sharing
// one millisecond counter. The loop never waits for real: when nothing is due it
// jumps to the next scheduled event or due timer. Nothing runs a loop of its own
// but a modal box (the scripted prompter's whileOpen), which runs this one.
class VirtualTime : public Clock {
 public:
  // utcStartMs: UTC milliseconds since 1970 at steady time 0. Local time is UTC
  // plus localOffsetMinutes (Japan by default).
  explicit VirtualTime(std::int64_t utcStartMs = utcMs(2026, 12, 22, 9, 0, 0, 0), int localOffsetMinutes = 9 * 60);

  static std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second, int ms);

  TimeRecord utcNow() const override;
  TimeRecord localNow() const override;
  std::int64_t steadyMs() const override { return now_; }

  // Runs fn once when the steady clock reaches atMs (or at the next turn of the
  // loop if past), as a timer, the serial port or the operator's input would.
  void at(std::int64_t atMs, std::function<void()> fn);
  void after(std::int64_t delayMs, std::function<void()> fn) { at(now_ + delayMs, std::move(fn)); }

  std::unique_ptr<VirtualTimer> makeTimer();

  // The event loop: runs everything due before untilMs, until the steady clock
  // reaches it.
  void runUntil(std::int64_t untilMs);
  void runFor(std::int64_t ms) { runUntil(now_ + ms); }
  // Runs the loop until `done` holds, at most for limitMs; true when it held.
  bool runUntilTrue(const std::function<bool()>& done, std::int64_t limitMs = 3'600'000);
  // Moves the clock without running anything (a handler that took this long).
  void spend(std::int64_t ms) { now_ += ms; }

  // Turns of the loop that ran something or moved the clock: a wait that
  // sleeps costs one per event, a loop that spins many.
  int turns() const { return turns_; }

 private:
  friend class VirtualTimer;
  struct Event {
    std::int64_t atMs;
    std::uint64_t seq;
    bool operator<(const Event& o) const { return atMs != o.atMs ? atMs < o.atMs : seq < o.seq; }
  };
  // Earliest event or timer, INT64_MAX if none.
  std::int64_t nextDue() const;
  void runDue();  // the first thing due at now_
  using Queue = std::map<Event, std::function<void()>>;
  // Jumps to the next due event (not past untilMs) and runs what is due then.
  void step(std::int64_t untilMs);

  TimeRecord civil(std::int64_t epochMs) const;

  std::int64_t now_ = 0;
  std::int64_t utcStartMs_;
  int localOffsetMinutes_;
  std::uint64_t seq_ = 0;
  Queue events_;
  std::set<VirtualTimer*> timers_;
  int turns_ = 0;
};

class VirtualTimer : public Timer {
 public:
  explicit VirtualTimer(VirtualTime& time);
  ~VirtualTimer() override;

  void setInterval(std::int32_t ms) override;
  std::int32_t interval() const override { return interval_; }
  void setEnabled(bool on) override;
  bool enabled() const override { return enabled_; }
  void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void holdTick() override;
  void releaseTick() override;

  int fired() const { return fired_; }
  // Steady time of the next tick, or INT64_MAX when it will not tick.
  std::int64_t nextDue() const;

 private:
  friend class VirtualTime;
  void fire();
  void runEnded();

  VirtualTime& time_;
  std::int32_t interval_ = 0;
  bool enabled_ = false;
  bool running_ = false;  // inside the handler, or its work held
  bool inHandler_ = false;
  bool held_ = false;
  std::int64_t due_ = 0;
  int fired_ = 0;
  std::function<void()> handler_;
};

}  // namespace kelvora::test
