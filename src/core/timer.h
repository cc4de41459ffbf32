#pragma once
#include <cstdint>
#include <functional>

namespace kelvora {

// A desktop timer with the classic rules:
// - an interval of 0 (or below) never ticks;
// - enabling an enabled timer does not restart its countdown;
// - changing the interval of an enabled timer restarts the countdown;
// - a tick that comes while the handler runs, or while the work it started is still
//   in flight (holdTick), is dropped; a handler whose run outlasted the period gets
//   the next tick right after it.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(std::int32_t ms) = 0;
  virtual std::int32_t interval() const = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  virtual void setHandler(std::function<void()> handler) = 0;
  // Called by the handler: the work this tick started goes on after the handler
  // returns (a transaction that completes later). Until releaseTick the timer
  // counts as still running its handler: its countdown stands still and no tick
  // comes. Outside the handler this does nothing.
  virtual void holdTick() = 0;
  // The held work is done: the timer goes on as after a handler that ran this
  // long. Called inside the handler, the tick ends with the handler as usual.
  virtual void releaseTick() = 0;
};

}  // namespace kelvora
