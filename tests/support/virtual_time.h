#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/clock.h"
#include "core/event_pump.h"
#include "core/timer.h"

namespace kelvora::test {

class VirtualTimer;

// Virtual time for whole runs: a clock, an event pump and timers sharing one
// millisecond counter. The pump never waits for real: when nothing is due it jumps
// to the next scheduled event, the next due timer or its deadline.
class VirtualTime : public Clock, public EventPump {
 public:
  // utcStartMs: UTC milliseconds since 1970 at steady time 0. Local time is UTC
  // plus localOffsetMinutes (Japan by default).
  explicit VirtualTime(std::int64_t utcStartMs = utcMs(2026, 12, 22, 9, 0, 0, 0),
                       int localOffsetMinutes = 9 * 60);

  static std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second, int ms);

  TimeRecord utcNow() const override;
  TimeRecord localNow() const override;
  std::int64_t steadyMs() const override { return now_; }

  // The wait's pump: runs what is due but holds user input back.
  void pumpOnce(std::int64_t deadlineMs) override;
  // Held input waits in its own queue for runUntil; nothing to release here.
  void endWait() override {}

  // Runs fn once when the steady clock reaches atMs (or at the next pump if past),
  // also inside a wait, as a timer or the serial port would.
  void at(std::int64_t atMs, std::function<void()> fn);
  void after(std::int64_t delayMs, std::function<void()> fn) { at(now_ + delayMs, std::move(fn)); }
  // An operator's action (a click, a key): due at atMs, it runs at the first turn
  // of the event loop outside a wait (runUntil, or a modal box's loop), never
  // inside pumpOnce.
  void userInputAt(std::int64_t atMs, std::function<void()> fn);
  void userInputAfter(std::int64_t delayMs, std::function<void()> fn) { userInputAt(now_ + delayMs, std::move(fn)); }

  std::unique_ptr<VirtualTimer> makeTimer();

  // The event loop outside any wait: runs everything due before untilMs, user
  // input included, until the steady clock reaches it.
  void runUntil(std::int64_t untilMs);
  void runFor(std::int64_t ms) { runUntil(now_ + ms); }
  // Moves the clock without running anything (a handler that took this long).
  void spend(std::int64_t ms) { now_ += ms; }

  int pumpCalls() const { return pumpCalls_; }

 private:
  friend class VirtualTimer;
  struct Event {
    std::int64_t atMs;
    std::uint64_t seq;
    bool operator<(const Event& o) const { return atMs != o.atMs ? atMs < o.atMs : seq < o.seq; }
  };
  // Earliest event or timer (and user input when taken), INT64_MAX if none.
  std::int64_t nextDue(bool withInput) const;
  void runDue(bool withInput);  // everything due at now_
  using Queue = std::map<Event, std::function<void()>>;
  static void runQueue(Queue& queue, std::int64_t now);
  void step(std::int64_t deadlineMs, bool withInput);

  TimeRecord civil(std::int64_t epochMs) const;

  std::int64_t now_ = 0;
  std::int64_t utcStartMs_;
  int localOffsetMinutes_;
  std::uint64_t seq_ = 0;
  Queue events_;
  Queue input_;
  std::set<VirtualTimer*> timers_;
  int pumpCalls_ = 0;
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

  int fired() const { return fired_; }
  // Steady time of the next tick, or INT64_MAX when it will not tick.
  std::int64_t nextDue() const;

 private:
  friend class VirtualTime;
  void fire();

  VirtualTime& time_;
  std::int32_t interval_ = 0;
  bool enabled_ = false;
  bool running_ = false;
  std::int64_t due_ = 0;
  int fired_ = 0;
  std::function<void()> handler_;
};

}  // namespace kelvora::test
