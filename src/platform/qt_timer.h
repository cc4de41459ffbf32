#pragma once
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include "core/timer.h"

namespace kelvora {

// A Qt timer with the desktop-timer rules that QTimer lacks: an interval of 0 never
// ticks, enabling an enabled timer keeps its countdown, a new interval restarts
// the countdown of an enabled timer, and a tick that comes while the handler is
// still running, or while the work it started is held in flight, is dropped. A
// handler that ran longer than the interval gets the next tick as soon as it
// returns, not a whole period after the tick that was dropped.
class QtTimer : public QObject, public Timer {
  Q_OBJECT

 public:
  explicit QtTimer(QObject* parent = nullptr) : QObject(parent) {}

  void setInterval(std::int32_t ms) override;
  std::int32_t interval() const override { return interval_; }
  void setEnabled(bool on) override;
  bool enabled() const override { return enabled_; }
  void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void holdTick() override;
  void releaseTick() override;

 protected:
  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void restartCountdown();
  void tick();
  // The handler's run, held work included, is over.
  void runEnded();

  QBasicTimer ticker_;
  std::int32_t interval_ = 0;
  bool enabled_ = false;
  bool running_ = false;  // inside the handler, or its work held
  bool inHandler_ = false;
  bool held_ = false;
  QElapsedTimer ran_;                  // since the running tick began
  std::uint64_t runStarts_ = 0;        // countdownStarts_ as the tick began
  bool catchUpPending_ = false;        // a tick is posted for right after the handler
  std::uint64_t countdownStarts_ = 0;  // tells a restart inside the handler
  std::function<void()> handler_;
};

}  // namespace kelvora
