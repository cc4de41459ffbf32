#pragma once
#include <cstdint>
#include <functional>

namespace kelvora {

// A desktop timer with the classic rules:
// - an interval of 0 (or below) never ticks;
// - enabling an enabled timer does not restart its countdown;
// - changing the interval of an enabled timer restarts the countdown;
// - a handler still running (pumping events inside) is not entered again by its timer.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(std::int32_t ms) = 0;
  virtual std::int32_t interval() const = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  virtual void setHandler(std::function<void()> handler) = 0;
};

}  // namespace kelvora
